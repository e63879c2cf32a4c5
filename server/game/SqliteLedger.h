#pragma once
// The ledger in SQLite: WAL, synchronous FULL, prepared statements only, one transaction per
// move. Stakes and reward states live in tables of its own ("game_stakes", "reward_state");
// balances live in the accounts table named by AccountTable, so the server can point it at its
// users table or let the ledger keep a "balances" table of its own.

#include "server/game/Ledger.h"

#include <filesystem>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace zembrik::server::game {

struct AccountTable {
    std::string table = "balances";
    std::string idColumn = "user_id";
    std::string balanceColumn = "balance";
    // Create the table when it is missing (for a table of the ledger's own). Leave false when
    // pointing at a table that another part of the server creates.
    bool create = true;
};

class SqliteLedger final : public Ledger {
public:
    // Opens (or creates) the database file with its own connection. Throws std::runtime_error
    // when the file cannot be opened or prepared, std::invalid_argument for a table or column
    // name that is not a plain identifier.
    explicit SqliteLedger(const std::filesystem::path& path, AccountTable accounts = {});
    // Uses a connection the caller owns and keeps open for the ledger's whole life (its journal
    // mode and durability are the caller's). Inside the caller's own transaction a move becomes a
    // savepoint of it.
    SqliteLedger(sqlite3* connection, AccountTable accounts);
    ~SqliteLedger() override;
    SqliteLedger(const SqliteLedger&) = delete;
    SqliteLedger& operator=(const SqliteLedger&) = delete;

    std::optional<Coins> balance(std::string_view userId) override;
    Coins stake(std::string_view tableId, std::string_view userId) override;
    bool move(std::string_view tableId, std::span<const LedgerEntry> entries) override;
    bool openAccount(std::string_view userId, Coins initialBalance) override;
    std::optional<RewardState> rewardState(std::string_view userId) override;
    bool grantReward(std::string_view userId, Coins coins, const RewardState& next) override;
    Coins recoverStakes() override;

    // Sum of every balance and every stake: the conservation check of the tests and the logs.
    Coins totalCoins();
    // The last store error, for the server's log; empty when none.
    [[nodiscard]] const std::string& lastError() const { return lastError_; }

private:
    class Txn;
    class Query;

    void prepareSchema();
    sqlite3_stmt* statement(const std::string& sql);
    bool addToBalance(std::string_view userId, Coins delta);
    bool addToStake(std::string_view tableId, std::string_view userId, Coins delta);
    void fail(const std::string& where);

    sqlite3* db_ = nullptr;
    bool ownsDb_ = false;
    AccountTable accounts_;
    std::string quotedTable_, quotedId_, quotedBalance_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    std::string lastError_;
};

}  // namespace zembrik::server::game
