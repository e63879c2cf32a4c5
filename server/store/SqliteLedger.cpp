/*
 * Moves coins between balances and table stakes and grants rewards, either straight on the
 * database or through a writer. Without a writer, reads query the tables and each write is applied
 * in a transaction here. After writeThrough, held_ answers for what it knows, and a write is
 * submitted to the writer first and then mirrored in held_. move and grantReward share write(),
 * and recoverStakes returns coins through move. Database steps here run inside guarded, which
 * turns a DatabaseError into a failure value. Code that reads whole tables must flush the writer
 * first, since submitted writes may not be stored yet.
 */
#include "server/store/SqliteLedger.h"

#include "server/store/MoneyWriter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace server {

namespace {

using game::LedgerEntry;
using game::RewardState;

}  // namespace

// ownKeys_ is declared before keys_, so the ledger's own numbering exists by the time the
// reference binds to it.
SqliteLedger::SqliteLedger(Database& db, AccountTable accounts, UserKeys* keys)
    : db_(db),
      sql_(accounts),
      ownKeys_(keys ? nullptr : std::make_unique<UserKeys>()),
      keys_(keys ? *keys : *ownKeys_) {}

void SqliteLedger::writeThrough(MoneyWriter& writer, std::function<void()> wakeLater) {
    // Every stake is held from here on, so one the ledger does not hold is none.
    for (Held& user : held_) user.stakes.clear();
    guarded("stakes", false, [&] {
        Statement query = db_.prepare("SELECT table_id, user_id, amount FROM game_stakes");
        while (query.step()) held(keyOf(query.text(1))).stakes.emplace_back(query.text(0), query.int64(2));
        return true;
    });
    // Set after the stakes are loaded, because from here on stake() trusts held_ and no longer
    // asks the database.
    writer_ = &writer;
    wakeLater_ = std::move(wakeLater);
}

// Grows to the bound of all numbered users at once. Growth can move the elements, so a reference
// from here, or a pointer from heldBalance, must not be kept across a call for another user.
SqliteLedger::Held& SqliteLedger::held(UserKey user) {
    if (slotOf(user) >= held_.size()) held_.resize(keys_.bound());
    return held_[slotOf(user)];
}

// Only DatabaseError is caught; other exceptions pass through. The type of `failed` fixes the
// result type, which is why callers spell out Coins(0) or an empty optional.
template <typename Step, typename Result>
Result SqliteLedger::guarded(const char* where, Result failed, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (const DatabaseError& error) {
        lastError_ = std::string(where) + ": " + error.what();
        return failed;
    }
}

const std::string& SqliteLedger::lastError() {
    // A writer's error replaces the ledger's own; if the writer has none, the last one noted here
    // stays, even after later steps succeed.
    if (writer_) {
        if (std::string error = writer_->lastError(); !error.empty()) lastError_ = std::move(error);
    }
    return lastError_;
}

// An empty result means either no such account or a failed read; only the failed read sets
// lastError_.
std::optional<game::Coins> SqliteLedger::storedBalance(std::string_view userId) {
    return guarded("balance", std::optional<Coins>(), [&]() -> std::optional<Coins> {
        Statement query = db_.prepare(sql_.selectBalance);
        query.bind(1, userId);
        if (query.step()) return query.int64(0);
        return std::nullopt;
    });
}

game::Coins SqliteLedger::storedStake(std::string_view tableId, std::string_view userId) {
    return guarded("stake", Coins(0), [&] {
        Statement query = db_.prepare("SELECT amount FROM game_stakes WHERE table_id = ?1 AND user_id = ?2");
        query.bind(1, tableId).bind(2, userId);
        return query.step() ? query.int64(0) : Coins(0);
    });
}

// A missing account is not remembered, so each call for one queries the store again.
game::Coins* SqliteLedger::heldBalance(UserKey user) {
    if (Held& known = held(user); known.balance) return &*known.balance;
    const auto stored = storedBalance(keys_.id(user));
    if (!stored) return nullptr;  // an account made later is read then
    return &(held(user).balance = *stored).value();
}

std::optional<game::Coins> SqliteLedger::balance(std::string_view userId) {
    if (!writer_) return storedBalance(userId);
    if (const UserKey user = keys_.find(userId); user != kNoUser) return balance(user);
    // Only an id with an account gets a number here: asking about others leaves nothing behind.
    const auto stored = storedBalance(userId);
    if (stored) held(keyOf(userId)).balance = *stored;
    return stored;
}

std::optional<game::Coins> SqliteLedger::balance(UserKey user) {
    if (!writer_) return storedBalance(keys_.id(user));
    const Coins* known = heldBalance(user);
    return known ? std::optional<Coins>(*known) : std::nullopt;
}

game::Coins SqliteLedger::stake(std::string_view tableId, std::string_view userId) {
    if (!writer_) return storedStake(tableId, userId);
    // Whoever holds a stake has a number: every stake was read, or made by a move, with one.
    const UserKey user = keys_.find(userId);
    return user == kNoUser ? 0 : stake(tableId, user);
}

game::Coins SqliteLedger::stake(std::string_view tableId, UserKey user) {
    if (!writer_) return storedStake(tableId, keys_.id(user));
    // A user has a stake at one table or two at most: a look along them beats any index.
    for (const auto& [table, amount] : held(user).stakes)
        if (table == tableId) return amount;
    return 0;
}

bool SqliteLedger::write(LedgerWrite&& change) {
    if (writer_) {
        // The second argument tells the writer whether to wake itself; with wakeLater_ set it is
        // false and the callback takes that over.
        lastWrite_ = writer_->submit(std::move(change), !wakeLater_);
        if (wakeLater_) wakeLater_();
        return true;
    }
    // Applies the same kind of change as the writer path, as a batch of one. An error before the
    // commit leaves the transaction uncommitted and returns false.
    return guarded("move", false, [&] {
        MergedWrites merged;
        merged.assign(std::span<const LedgerWrite>(&change, 1));
        Database::Transaction txn(db_);
        applyLedgerWrites(db_, sql_, merged);
        txn.commit();
        return true;
    });
}

// Checks every entry before anything is written, so a refused move changes neither the store nor
// held_. Entries of one user are gathered into one Part, and the order of entries matters for the
// checks.
bool SqliteLedger::move(std::string_view tableId, std::span<const LedgerEntry> entries) {
    Coins sum = 0;
    // Coins may only change places: a bet of 500 is balance -500 and stake +500, which sums to 0.
    for (const LedgerEntry& entry : entries) sum += entry.balanceDelta + entry.stakeDelta;
    if (sum != 0) return false;

    // Each user's balance and stake as they would end, checked step by step like the entries.
    struct Part {
        UserKey user;
        Coins balanceBefore, balance;
        // Empty until an entry touches the stake, so a move of balances alone neither reads nor
        // writes it.
        std::optional<Coins> stakeBefore;
        Coins stake = 0;
    };
    std::vector<Part> parts;
    parts.reserve(entries.size());
    for (const LedgerEntry& entry : entries) {
        const UserKey user = entry.key != kNoUser ? entry.key : keyOf(entry.userId);
        auto part = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.user == user; });
        if (part == parts.end()) {
            const auto known = balance(user);
            if (!known) return false;
            part = parts.insert(parts.end(), Part{user, *known, *known, std::nullopt, 0});
        }
        part->balance += entry.balanceDelta;
        // Checked after each entry, not at the end: from a balance of 100, entries of -60 and -50
        // give 40 and then -10, and the move is refused even if a later entry would pay it back.
        if (part->balance < 0) return false;
        if (entry.stakeDelta == 0) continue;
        if (!part->stakeBefore) {
            part->stakeBefore = stake(tableId, user);
            part->stake = *part->stakeBefore;
        }
        part->stake += entry.stakeDelta;
        if (part->stake < 0) return false;
    }

    LedgerWrite change;
    change.tableId = std::string(tableId);
    for (const Part& part : parts) {
        const std::string& userId = keys_.id(part.user);
        // Balances are sent as differences but stakes as final amounts: a user going from 1000 to
        // 700 with a new stake of 300 yields -300 and 300.
        if (part.balance != part.balanceBefore) change.balances.push_back({userId, part.balance - part.balanceBefore});
        if (part.stakeBefore && part.stake != *part.stakeBefore) change.stakes.push_back({userId, part.stake});
    }
    // Entries that cancel out succeed without a write, so lastWrite_ keeps its earlier number.
    if (change.balances.empty() && change.stakes.empty()) return true;
    if (!write(std::move(change))) return false;
    // Memory follows only once the write was accepted. Without a writer nothing is held, and the
    // next read asks the database.
    if (writer_) {
        for (const Part& part : parts) {
            Held& user = held(part.user);
            user.balance = part.balance;
            if (!part.stakeBefore) continue;
            const auto at = std::find_if(user.stakes.begin(), user.stakes.end(),
                                         [&](const auto& stake) { return stake.first == tableId; });
            // A stake of 0 is removed, not stored, as stake() reads a missing table as 0.
            if (part.stake == 0) {
                if (at != user.stakes.end()) user.stakes.erase(at);
            } else if (at != user.stakes.end()) {
                at->second = part.stake;
            } else {
                user.stakes.emplace_back(std::string(tableId), part.stake);
            }
        }
    }
    return true;
}

bool SqliteLedger::openAccount(std::string_view userId, Coins initialBalance) {
    if (initialBalance < 0) return false;
    // A held balance proves that the account exists, so the insert is skipped.
    if (writer_ && held(keyOf(userId)).balance) return true;
    const bool written = guarded("open account", false, [&] {
        db_.prepare(sql_.insertAccount).bind(1, userId).bind(2, initialBalance).run();
        return true;
    });
    // Reading the balance back confirms the account and, with a writer, loads it into held_.
    return written && balance(userId).has_value();
}

std::optional<RewardState> SqliteLedger::rewardState(std::string_view userId) {
    if (const UserKey user = keys_.find(userId); writer_ && user != kNoUser) {
        if (const auto& known = held(user).reward) return known;
    }
    auto stored = guarded("reward state", std::optional<RewardState>(), [&]() -> std::optional<RewardState> {
        Statement query = db_.prepare(
            "SELECT countdown_claims, countdown_ready_at, daily_day, daily_last_day FROM reward_state "
            "WHERE user_id = ?1");
        if (!query.bind(1, userId).step()) return std::nullopt;
        RewardState state;
        state.countdownClaims = query.int32(0);
        state.countdownReadyAt = query.int64(1);
        state.dailyDay = query.int32(2);
        state.dailyLastDay = query.int64(3);
        return state;
    });
    // Only a state that was found is kept; a user without a row is looked up again next time.
    if (writer_ && stored) held(keyOf(userId)).reward = stored;
    return stored;
}

// Coins and the next reward state travel in one LedgerWrite, so the straight path commits both or
// neither. A grant of 0 coins still stores the state.
bool SqliteLedger::grantReward(std::string_view userId, Coins coins, const RewardState& next) {
    if (coins < 0) return false;
    const auto known = balance(userId);
    if (!known) return false;
    LedgerWrite change;
    if (coins != 0) change.balances.push_back({std::string(userId), coins});
    change.reward.emplace(std::string(userId), next);
    if (!write(std::move(change))) return false;
    if (writer_) {
        Held& user = held(keyOf(userId));
        user.balance = *known + coins;
        user.reward = next;
    }
    return true;
}

game::Coins SqliteLedger::recoverStakes() {
    if (writer_) writer_->flush();  // the store then holds what the ledger holds
    struct Left {
        std::string tableId, userId;
        Coins amount;
    };
    // All rows are copied out before the first move, because the moves change the table this query
    // walks.
    std::vector<Left> left;
    const bool read = guarded("recover stakes", false, [&] {
        Statement query = db_.prepare("SELECT table_id, user_id, amount FROM game_stakes ORDER BY table_id, user_id");
        while (query.step()) left.push_back({query.text(0), query.text(1), query.int64(2)});
        return true;
    });
    if (!read) return 0;
    Coins returned = 0;
    for (const Left& stakeLeft : left) {
        // One move per stake: a stake whose owner has no account stays where it is (nothing
        // vanishes) and the others still go home.
        const LedgerEntry entry{stakeLeft.userId, stakeLeft.amount, -stakeLeft.amount};
        // Counts only the moves that succeeded. A stake of 300 becomes balance +300 and stake
        // -300, which passes the zero-sum check.
        if (move(stakeLeft.tableId, std::span<const LedgerEntry>(&entry, 1))) returned += stakeLeft.amount;
    }
    return returned;
}

game::Coins SqliteLedger::totalCoins() {
    if (writer_) writer_->flush();
    // A failed read gives -1, which keeps it apart from the 0 of an empty ledger.
    return guarded("total", Coins(-1), [&] {
        Coins total = 0;
        {
            Statement query = db_.prepare(sql_.sumBalances);
            if (query.step()) total += query.int64(0);
        }
        Statement query = db_.prepare("SELECT COALESCE(SUM(amount), 0) FROM game_stakes");
        if (query.step()) total += query.int64(0);
        return total;
    });
}

}  // namespace server
