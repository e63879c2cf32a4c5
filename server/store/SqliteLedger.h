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

#include "server/core/UserKeys.h"
#include "server/game/Ledger.h"
#include "server/store/Database.h"
#include "server/store/LedgerWrite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace server {

class MoneyWriter;

class SqliteLedger : public game::Ledger {
public:
    using Coins = game::Coins;

    // The database must be migrated and outlive the ledger, and so must `keys`, which number its
    // users (without, the ledger numbers them itself). Throws std::invalid_argument for a table
    // or column name that is not a plain identifier.
    explicit SqliteLedger(Database& db, AccountTable accounts = {}, UserKeys* keys = nullptr);

    // From now on every write goes through `writer` (which outlives the ledger's use of it); every
    // stake in the store is read now. With `wakeLater`, a write does not wake the writer itself:
    // it calls `wakeLater`, which must see that writer.wake() follows soon.
    void writeThrough(MoneyWriter& writer, std::function<void()> wakeLater = {});

    std::optional<Coins> balance(std::string_view userId) override;
    Coins stake(std::string_view tableId, std::string_view userId) override;
    UserKey keyOf(std::string_view userId) override { return keys_.intern(userId); }
    UserKey findKey(std::string_view userId) const override { return keys_.find(userId); }
    std::optional<Coins> balance(UserKey user) override;
    Coins stake(std::string_view tableId, UserKey user) override;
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
    // What the ledger holds of one user once it writes through a writer.
    struct Held {
        std::optional<Coins> balance;  // read from the store on first use; none: not yet, or no account
        std::vector<std::pair<std::string, Coins>> stakes;  // by table id; none at 0
        std::optional<game::RewardState> reward;
    };

    std::optional<Coins> storedBalance(std::string_view userId);
    Coins storedStake(std::string_view tableId, std::string_view userId);
    Held& held(UserKey user);
    // The held balance, read from the store on first use; null when the user has no account.
    Coins* heldBalance(UserKey user);
    bool write(LedgerWrite&& write);
    // Runs a step of the ledger; a store error becomes lastError() and `failed`.
    template <typename Step, typename Result>
    Result guarded(const char* where, Result failed, Step&& step);

    Database& db_;
    LedgerSql sql_;
    std::unique_ptr<UserKeys> ownKeys_;
    UserKeys& keys_;
    std::string lastError_;
    MoneyWriter* writer_ = nullptr;
    std::function<void()> wakeLater_;
    std::uint64_t lastWrite_ = 0;
    std::vector<Held> held_;  // by key
};

}  // namespace server
