#pragma once
// Where every coin lives: each user's balance and each stake on a table. Every change of money
// is one call and one transaction, so a crash leaves either all of a step or none of it.

#include "server/core/UserKeys.h"
#include "server/game/GameTypes.h"
#include "server/game/RewardState.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace server::game {

// One user's part of a move: what their balance and their stake on the table change by.
struct LedgerEntry {
    std::string userId;
    Coins balanceDelta = 0;
    Coins stakeDelta = 0;
    UserKey key = kNoUser;  // the ledger's number for userId (keyOf), when the caller has it
};

class Ledger {
public:
    virtual ~Ledger() = default;

    // The balance, or nothing when the user has no account.
    [[nodiscard]] virtual std::optional<Coins> balance(std::string_view userId) = 0;
    // The user's stake on that table (0 when none).
    [[nodiscard]] virtual Coins stake(std::string_view tableId, std::string_view userId) = 0;

    // The user's number, for as long as the ledger lives: the same questions by number cost no
    // look-up of the id's text, which is what a table asks on every move.
    [[nodiscard]] virtual UserKey keyOf(std::string_view userId) = 0;
    // kNoUser for an id never numbered: a look-up that gives out no number.
    [[nodiscard]] virtual UserKey findKey(std::string_view userId) const = 0;
    [[nodiscard]] virtual std::optional<Coins> balance(UserKey user) = 0;
    [[nodiscard]] virtual Coins stake(std::string_view tableId, UserKey user) = 0;

    // Applies every entry in one transaction. Refused as a whole (false, nothing written) when
    // the deltas do not sum to zero, a user has no account, a balance or stake would fall below
    // zero, or the store fails. Game moves never create or destroy coins.
    virtual bool move(std::string_view tableId, std::span<const LedgerEntry> entries) = 0;

    // Creates the account with that balance when it does not exist; true when the account exists
    // afterwards. A new account is where new coins come from (like a new user's 50 000).
    virtual bool openAccount(std::string_view userId, Coins initialBalance) = 0;

    // Rewards: the only other way coins appear. Stores the user's new reward state and adds
    // `coins` to the balance in one transaction.
    [[nodiscard]] virtual std::optional<RewardState> rewardState(std::string_view userId) = 0;
    virtual bool grantReward(std::string_view userId, Coins coins, const RewardState& next) = 0;

    // Crash recovery, at start before any table opens: every stake left on any table goes back
    // to its owner's balance. Returns the coins returned.
    virtual Coins recoverStakes() = 0;
};

}  // namespace server::game
