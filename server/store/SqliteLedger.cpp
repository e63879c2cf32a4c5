#include "server/store/SqliteLedger.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace zembrik::server {

namespace {

using game::LedgerEntry;
using game::RewardState;

bool isIdentifier(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

// Names come from the server's configuration, are checked to be identifiers and are quoted:
// they are the only text ever put into SQL; every value is bound.
std::string quotedName(const std::string& name) {
    if (!isIdentifier(name)) throw std::invalid_argument("SqliteLedger: not a plain SQL identifier: " + name);
    return "\"" + name + "\"";
}

}  // namespace

SqliteLedger::SqliteLedger(Database& db, AccountTable accounts)
    : db_(db),
      quotedTable_(quotedName(accounts.table)),
      quotedId_(quotedName(accounts.idColumn)),
      quotedBalance_(quotedName(accounts.balanceColumn)) {}

template <typename Step, typename Result>
Result SqliteLedger::guarded(const char* where, Result failed, Step&& step) {
    try {
        return std::forward<Step>(step)();
    } catch (const DatabaseError& error) {
        lastError_ = std::string(where) + ": " + error.what();
        return failed;
    }
}

std::optional<game::Coins> SqliteLedger::balance(std::string_view userId) {
    return guarded("balance", std::optional<Coins>(), [&]() -> std::optional<Coins> {
        Statement query =
            db_.prepare("SELECT " + quotedBalance_ + " FROM " + quotedTable_ + " WHERE " + quotedId_ + " = ?1");
        query.bind(1, userId);
        if (query.step()) return query.int64(0);
        return std::nullopt;
    });
}

game::Coins SqliteLedger::stake(std::string_view tableId, std::string_view userId) {
    return guarded("stake", Coins(0), [&] {
        Statement query = db_.prepare("SELECT amount FROM game_stakes WHERE table_id = ?1 AND user_id = ?2");
        query.bind(1, tableId).bind(2, userId);
        return query.step() ? query.int64(0) : Coins(0);
    });
}

// Inside a transaction: a store error throws through to the move, which rolls back.
bool SqliteLedger::addToBalance(std::string_view userId, Coins delta) {
    if (delta == 0) {
        Statement query = db_.prepare("SELECT 1 FROM " + quotedTable_ + " WHERE " + quotedId_ + " = ?1");
        return query.bind(1, userId).step();
    }
    db_.prepare("UPDATE " + quotedTable_ + " SET " + quotedBalance_ + " = " + quotedBalance_ + " + ?1 WHERE " +
                quotedId_ + " = ?2 AND " + quotedBalance_ + " + ?1 >= 0")
        .bind(1, delta)
        .bind(2, userId)
        .run();
    return db_.changes() == 1;
}

bool SqliteLedger::addToStake(std::string_view tableId, std::string_view userId, Coins delta) {
    if (delta == 0) return true;
    Coins now = 0;
    {
        Statement query = db_.prepare("SELECT amount FROM game_stakes WHERE table_id = ?1 AND user_id = ?2");
        if (query.bind(1, tableId).bind(2, userId).step()) now = query.int64(0);
    }
    const Coins next = now + delta;
    if (next < 0) return false;
    if (next == 0) {
        db_.prepare("DELETE FROM game_stakes WHERE table_id = ?1 AND user_id = ?2").bind(1, tableId).bind(2, userId).run();
        return true;
    }
    db_.prepare(
           "INSERT INTO game_stakes (table_id, user_id, amount) VALUES (?1, ?2, ?3) "
           "ON CONFLICT (table_id, user_id) DO UPDATE SET amount = excluded.amount")
        .bind(1, tableId)
        .bind(2, userId)
        .bind(3, next)
        .run();
    return true;
}

bool SqliteLedger::move(std::string_view tableId, std::span<const LedgerEntry> entries) {
    Coins sum = 0;
    for (const LedgerEntry& entry : entries) sum += entry.balanceDelta + entry.stakeDelta;
    if (sum != 0) return false;
    return guarded("move", false, [&] {
        Database::Transaction txn(db_);
        for (const LedgerEntry& entry : entries) {
            if (!addToBalance(entry.userId, entry.balanceDelta)) return false;
            if (!addToStake(tableId, entry.userId, entry.stakeDelta)) return false;
        }
        txn.commit();
        return true;
    });
}

bool SqliteLedger::openAccount(std::string_view userId, Coins initialBalance) {
    if (initialBalance < 0) return false;
    const bool written = guarded("open account", false, [&] {
        db_.prepare("INSERT INTO " + quotedTable_ + " (" + quotedId_ + ", " + quotedBalance_ +
                    ") VALUES (?1, ?2) ON CONFLICT (" + quotedId_ + ") DO NOTHING")
            .bind(1, userId)
            .bind(2, initialBalance)
            .run();
        return true;
    });
    return written && balance(userId).has_value();
}

std::optional<RewardState> SqliteLedger::rewardState(std::string_view userId) {
    return guarded("reward state", std::optional<RewardState>(), [&]() -> std::optional<RewardState> {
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
}

bool SqliteLedger::grantReward(std::string_view userId, Coins coins, const RewardState& next) {
    if (coins < 0) return false;
    return guarded("reward grant", false, [&] {
        Database::Transaction txn(db_);
        if (!addToBalance(userId, coins)) return false;
        db_.prepare(
               "INSERT INTO reward_state (user_id, countdown_claims, countdown_ready_at, daily_day, daily_last_day) "
               "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (user_id) DO UPDATE SET "
               "countdown_claims = excluded.countdown_claims, countdown_ready_at = excluded.countdown_ready_at, "
               "daily_day = excluded.daily_day, daily_last_day = excluded.daily_last_day")
            .bind(1, userId)
            .bind(2, next.countdownClaims)
            .bind(3, next.countdownReadyAt)
            .bind(4, next.dailyDay)
            .bind(5, next.dailyLastDay)
            .run();
        txn.commit();
        return true;
    });
}

game::Coins SqliteLedger::recoverStakes() {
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
        // One transaction per stake: a stake whose owner has no account stays where it is
        // (nothing vanishes) and the others still go home.
        const LedgerEntry entry{stakeLeft.userId, stakeLeft.amount, -stakeLeft.amount};
        if (move(stakeLeft.tableId, std::span<const LedgerEntry>(&entry, 1))) returned += stakeLeft.amount;
    }
    return returned;
}

game::Coins SqliteLedger::totalCoins() {
    return guarded("total", Coins(-1), [&] {
        Coins total = 0;
        {
            Statement query = db_.prepare("SELECT COALESCE(SUM(" + quotedBalance_ + "), 0) FROM " + quotedTable_);
            if (query.step()) total += query.int64(0);
        }
        Statement query = db_.prepare("SELECT COALESCE(SUM(amount), 0) FROM game_stakes");
        if (query.step()) total += query.int64(0);
        return total;
    });
}

}  // namespace zembrik::server
