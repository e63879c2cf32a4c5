#pragma once
// One checked change of money as the store writes it: balance deltas, the stakes' new amounts
// and a reward state. The ledger checks it against what it holds before it is written, so the
// write itself only fails when the store does.

#include "server/game/GameTypes.h"
#include "server/game/RewardState.h"
#include "server/store/Database.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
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

// A batch of writes as one: each user's balance deltas summed, each stake's and each reward
// state's last value, in the order of the user (and the table), so that every batch meets its
// rows in the same order. It views the batch's text: the batch must outlive it. Kept from batch
// to batch, it keeps its buffers.
struct MergedWrites {
    struct Balance {
        std::string_view userId;
        game::Coins delta = 0;
    };
    struct Stake {
        std::string_view tableId, userId;
        game::Coins amount = 0;  // 0: the stake is gone
    };
    struct Reward {
        std::string_view userId;
        const game::RewardState* state = nullptr;
    };
    std::vector<Balance> balances;
    std::vector<Stake> stakes;
    std::vector<Reward> rewards;

    void assign(std::span<const LedgerWrite> batch);
};

// Inside the caller's transaction. Throws DatabaseError when the store fails or disagrees (a
// balance that would fall below zero, an account that is not there): the caller rolls back.
void applyLedgerWrites(Database& db, const LedgerSql& sql, const MergedWrites& writes);

}  // namespace server
