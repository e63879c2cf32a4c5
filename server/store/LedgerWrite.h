#pragma once
// One checked change of money as the store writes it: balance deltas, the stakes' new amounts
// and a reward state. The ledger checks it against what it holds before it is written, so the
// write itself only fails when the store does.

#include "server/game/GameTypes.h"
#include "server/game/RewardState.h"
#include "server/store/Database.h"

#include <optional>
#include <string>
#include <vector>

namespace server {

struct AccountTable {
    std::string table = "users";
    std::string idColumn = "id";
    std::string balanceColumn = "balance";
};

struct LedgerWrite {
    struct Balance {
        std::string userId;
        game::Coins delta = 0;
    };
    struct Stake {
        std::string userId;
        game::Coins amount = 0;  // 0: the stake is gone
    };
    std::string tableId;
    std::vector<Balance> balances;
    std::vector<Stake> stakes;
    std::optional<std::pair<std::string, game::RewardState>> reward;
};

// `name` quoted for SQL; throws std::invalid_argument when it is not a plain identifier.
[[nodiscard]] std::string quotedName(const std::string& name);

// The ledger's SQL, its text built once from the accounts table's checked, quoted names; every
// value is bound. Throws std::invalid_argument for a name that is not a plain identifier.
struct LedgerSql {
    explicit LedgerSql(const AccountTable& accounts);
    std::string selectBalance, updateBalance, insertAccount, sumBalances;
};

// Inside the caller's transaction. Throws DatabaseError when the store fails or disagrees (a
// balance that would fall below zero, an account that is not there): the caller rolls back.
void applyLedgerWrite(Database& db, const LedgerSql& sql, const LedgerWrite& write);

}  // namespace server
