#pragma once
// The game's ledger on the server's database: balances in an accounts table (the users table of
// the schema unless told otherwise), stakes and reward states in the schema's "game_stakes" and
// "reward_state". One transaction per move; inside the caller's own transaction a move becomes a
// savepoint of it.

#include "server/game/Ledger.h"
#include "server/store/Database.h"

#include <string>

namespace zembrik::server {

struct AccountTable {
    std::string table = "users";
    std::string idColumn = "id";
    std::string balanceColumn = "balance";
};

class SqliteLedger : public game::Ledger {
public:
    using Coins = game::Coins;

    // The database must be migrated and outlive the ledger. Throws std::invalid_argument for a
    // table or column name that is not a plain identifier.
    explicit SqliteLedger(Database& db, AccountTable accounts = {});

    std::optional<Coins> balance(std::string_view userId) override;
    Coins stake(std::string_view tableId, std::string_view userId) override;
    bool move(std::string_view tableId, std::span<const game::LedgerEntry> entries) override;
    bool openAccount(std::string_view userId, Coins initialBalance) override;
    std::optional<game::RewardState> rewardState(std::string_view userId) override;
    bool grantReward(std::string_view userId, Coins coins, const game::RewardState& next) override;
    Coins recoverStakes() override;

    // Sum of every balance and every stake: the conservation check of the tests and the logs.
    Coins totalCoins();
    // The last store error, for the server's log; empty when none.
    [[nodiscard]] const std::string& lastError() const { return lastError_; }

private:
    bool addToBalance(std::string_view userId, Coins delta);
    bool addToStake(std::string_view tableId, std::string_view userId, Coins delta);
    // Runs a step of the ledger; a store error becomes lastError() and `failed`.
    template <typename Step, typename Result>
    Result guarded(const char* where, Result failed, Step&& step);

    Database& db_;
    std::string quotedTable_, quotedId_, quotedBalance_;
    std::string lastError_;
};

}  // namespace zembrik::server
