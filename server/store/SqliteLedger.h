#pragma once
// The game's ledger on the server's database: balances in an accounts table (the users table of
// the schema unless told otherwise), stakes and reward states in the schema's "game_stakes" and
// "reward_state".
//
// Two ways to write. Straight: one transaction per move on the given connection (inside the
// caller's own transaction a move becomes a savepoint of it). Through a MoneyWriter: the ledger
// then holds every balance, stake and reward state it has seen in memory, checks and applies
// each move there, and hands it to the writer, which commits it on its own thread; lastWrite()
// is the number a caller waits for before telling anyone of the move. The writer's connection
// must then be the only one that writes money.

#include "server/game/Ledger.h"
#include "server/store/Database.h"
#include "server/store/LedgerWrite.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace server {

class MoneyWriter;

class SqliteLedger : public game::Ledger {
public:
    using Coins = game::Coins;

    // The database must be migrated and outlive the ledger. Throws std::invalid_argument for a
    // table or column name that is not a plain identifier.
    explicit SqliteLedger(Database& db, AccountTable accounts = {});

    // From now on every write goes through `writer` (which outlives the ledger's use of it); every
    // stake in the store is read now. With `wakeLater`, a write does not wake the writer itself:
    // it calls `wakeLater`, which must see that writer.wake() follows soon.
    void writeThrough(MoneyWriter& writer, std::function<void()> wakeLater = {});

    std::optional<Coins> balance(std::string_view userId) override;
    Coins stake(std::string_view tableId, std::string_view userId) override;
    bool move(std::string_view tableId, std::span<const game::LedgerEntry> entries) override;
    bool openAccount(std::string_view userId, Coins initialBalance) override;
    std::optional<game::RewardState> rewardState(std::string_view userId) override;
    bool grantReward(std::string_view userId, Coins coins, const game::RewardState& next) override;
    Coins recoverStakes() override;

    // The number of the last write handed to the writer; 0 without one.
    [[nodiscard]] std::uint64_t lastWrite() const { return lastWrite_; }

    // Sum of every balance and every stake, as committed: the conservation check of the tests
    // and the logs. Waits for the writer first.
    Coins totalCoins();
    // The last store error, for the server's log; empty when none.
    [[nodiscard]] const std::string& lastError();

private:
    std::optional<Coins> storedBalance(std::string_view userId);
    Coins storedStake(std::string_view tableId, std::string_view userId);
    // The held balance, read from the store on first use; null when the user has no account.
    Coins* heldBalance(std::string_view userId);
    const std::string& lookupKey(std::string_view text);
    bool write(LedgerWrite&& write);
    // Runs a step of the ledger; a store error becomes lastError() and `failed`.
    template <typename Step, typename Result>
    Result guarded(const char* where, Result failed, Step&& step);

    Database& db_;
    LedgerSql sql_;
    std::string lastError_;
    MoneyWriter* writer_ = nullptr;
    std::function<void()> wakeLater_;
    std::uint64_t lastWrite_ = 0;
    std::unordered_map<std::string, Coins> balances_;
    std::unordered_map<std::string, Coins> stakes_;  // table id, '\n', user id; none when absent
    std::unordered_map<std::string, game::RewardState> rewards_;
    std::string lookupKey_;  // kept, so that a lookup builds no string
};

}  // namespace server
