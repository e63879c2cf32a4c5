#include "server/store/SqliteLedger.h"

#include "server/store/MoneyWriter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace server {

namespace {

using game::LedgerEntry;
using game::RewardState;

// Writes the key of a stake into `key`, replacing what it held.
void assignStakeKey(std::string& key, std::string_view tableId, std::string_view userId) {
    key.assign(tableId).push_back('\n');
    key.append(userId);
}

std::string stakeKey(std::string_view tableId, std::string_view userId) {
    std::string key;
    key.reserve(tableId.size() + 1 + userId.size());
    assignStakeKey(key, tableId, userId);
    return key;
}

}  // namespace

SqliteLedger::SqliteLedger(Database& db, AccountTable accounts) : db_(db), sql_(accounts) {}

void SqliteLedger::writeThrough(MoneyWriter& writer, std::function<void()> wakeLater) {
    // Every stake is held from here on, so one the ledger does not hold is none.
    stakes_.clear();
    guarded("stakes", false, [&] {
        Statement query = db_.prepare("SELECT table_id, user_id, amount FROM game_stakes");
        while (query.step()) stakes_[stakeKey(query.text(0), query.text(1))] = query.int64(2);
        return true;
    });
    writer_ = &writer;
    wakeLater_ = std::move(wakeLater);
}

const std::string& SqliteLedger::lookupKey(std::string_view text) {
    lookupKey_.assign(text);
    return lookupKey_;
}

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
    if (writer_) {
        if (std::string error = writer_->lastError(); !error.empty()) lastError_ = std::move(error);
    }
    return lastError_;
}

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

game::Coins* SqliteLedger::heldBalance(std::string_view userId) {
    if (const auto held = balances_.find(lookupKey(userId)); held != balances_.end()) return &held->second;
    const auto stored = storedBalance(userId);
    if (!stored) return nullptr;  // an account made later is read then
    return &balances_.emplace(std::string(userId), *stored).first->second;
}


std::optional<game::Coins> SqliteLedger::balance(std::string_view userId) {
    if (!writer_) return storedBalance(userId);
    const Coins* held = heldBalance(userId);
    return held ? std::optional<Coins>(*held) : std::nullopt;
}

game::Coins SqliteLedger::stake(std::string_view tableId, std::string_view userId) {
    if (!writer_) return storedStake(tableId, userId);
    // Asked for every seat on every move: the key is built in the kept buffer.
    assignStakeKey(lookupKey_, tableId, userId);
    const auto held = stakes_.find(lookupKey_);
    return held == stakes_.end() ? 0 : held->second;
}

bool SqliteLedger::write(LedgerWrite&& change) {
    if (writer_) {
        lastWrite_ = writer_->submit(std::move(change), !wakeLater_);
        if (wakeLater_) wakeLater_();
        return true;
    }
    return guarded("move", false, [&] {
        MergedWrites merged;
        merged.assign(std::span<const LedgerWrite>(&change, 1));
        Database::Transaction txn(db_);
        applyLedgerWrites(db_, sql_, merged);
        txn.commit();
        return true;
    });
}

bool SqliteLedger::move(std::string_view tableId, std::span<const LedgerEntry> entries) {
    Coins sum = 0;
    for (const LedgerEntry& entry : entries) sum += entry.balanceDelta + entry.stakeDelta;
    if (sum != 0) return false;

    // Each user's balance and stake as they would end, checked step by step like the entries.
    struct Part {
        std::string_view userId;
        Coins balanceBefore, balance;
        std::optional<Coins> stakeBefore;
        Coins stake = 0;
    };
    std::vector<Part> parts;
    parts.reserve(entries.size());
    for (const LedgerEntry& entry : entries) {
        auto part = std::find_if(parts.begin(), parts.end(), [&](const Part& p) { return p.userId == entry.userId; });
        if (part == parts.end()) {
            const auto held = balance(entry.userId);
            if (!held) return false;
            part = parts.insert(parts.end(), Part{entry.userId, *held, *held, std::nullopt, 0});
        }
        part->balance += entry.balanceDelta;
        if (part->balance < 0) return false;
        if (entry.stakeDelta == 0) continue;
        if (!part->stakeBefore) {
            part->stakeBefore = stake(tableId, entry.userId);
            part->stake = *part->stakeBefore;
        }
        part->stake += entry.stakeDelta;
        if (part->stake < 0) return false;
    }

    LedgerWrite change;
    change.tableId = std::string(tableId);
    for (const Part& part : parts) {
        if (part.balance != part.balanceBefore) change.balances.push_back({std::string(part.userId), part.balance - part.balanceBefore});
        if (part.stakeBefore && part.stake != *part.stakeBefore) change.stakes.push_back({std::string(part.userId), part.stake});
    }
    if (change.balances.empty() && change.stakes.empty()) return true;
    if (!write(std::move(change))) return false;
    if (writer_) {
        for (const Part& part : parts) {
            balances_[std::string(part.userId)] = part.balance;
            if (!part.stakeBefore) continue;
            if (part.stake == 0) {
                stakes_.erase(stakeKey(tableId, part.userId));
            } else {
                stakes_[stakeKey(tableId, part.userId)] = part.stake;
            }
        }
    }
    return true;
}

bool SqliteLedger::openAccount(std::string_view userId, Coins initialBalance) {
    if (initialBalance < 0) return false;
    if (writer_ && balances_.count(lookupKey(userId)) != 0) return true;
    const bool written = guarded("open account", false, [&] {
        db_.prepare(sql_.insertAccount).bind(1, userId).bind(2, initialBalance).run();
        return true;
    });
    return written && balance(userId).has_value();
}

std::optional<RewardState> SqliteLedger::rewardState(std::string_view userId) {
    if (writer_) {
        if (const auto held = rewards_.find(lookupKey(userId)); held != rewards_.end()) return held->second;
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
    if (writer_ && stored) rewards_.emplace(std::string(userId), *stored);
    return stored;
}

bool SqliteLedger::grantReward(std::string_view userId, Coins coins, const RewardState& next) {
    if (coins < 0) return false;
    const auto held = balance(userId);
    if (!held) return false;
    LedgerWrite change;
    if (coins != 0) change.balances.push_back({std::string(userId), coins});
    change.reward.emplace(std::string(userId), next);
    if (!write(std::move(change))) return false;
    if (writer_) {
        balances_[std::string(userId)] = *held + coins;
        rewards_[std::string(userId)] = next;
    }
    return true;
}

game::Coins SqliteLedger::recoverStakes() {
    if (writer_) writer_->flush();  // the store then holds what the ledger holds
    struct Left {
        std::string tableId, userId;
        Coins amount;
    };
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
        if (move(stakeLeft.tableId, std::span<const LedgerEntry>(&entry, 1))) returned += stakeLeft.amount;
    }
    return returned;
}

game::Coins SqliteLedger::totalCoins() {
    if (writer_) writer_->flush();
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
