/*
 * Turns a batch of money changes into at most one write per balance, stake and reward state.
 * LedgerSql builds the accounts table's statements, MergedWrites::assign folds the batch, and
 * applyLedgerWrites sends the result in three passes: balances, stakes, then rewards. The merged
 * rows point into the batch, so it must stay unchanged from assign until applyLedgerWrites
 * returns. An exception can leave earlier rows written in the open transaction.
 */
#include "server/store/LedgerWrite.h"

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace server {

namespace {

// Accepts 1 to 64 ASCII letters, digits and underscores, not starting with a digit: "users2"
// passes, "2users" does not. A quote character can't pass, so quotedName needs no escaping.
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

}  // namespace

// Names come from the server's configuration, are checked to be identifiers and are quoted:
// they are the only text ever put into SQL; every value is bound.
std::string quotedName(const std::string& name) {
    if (!isIdentifier(name)) throw std::invalid_argument("SqliteLedger: not a plain SQL identifier: " + name);
    return "\"" + name + "\"";
}

LedgerSql::LedgerSql(const AccountTable& accounts) {
    const std::string table = quotedName(accounts.table);
    const std::string id = quotedName(accounts.idColumn);
    const std::string balance = quotedName(accounts.balanceColumn);
    selectBalance = "SELECT " + balance + " FROM " + table + " WHERE " + id + " = ?1";
    // The condition refuses an overdraft in the same statement that writes. With a balance of 50
    // and a delta of -80, 50 - 80 >= 0 is false, no row changes, and applyLedgerWrites sees a
    // count of 0, just as for a missing account.
    updateBalance = "UPDATE " + table + " SET " + balance + " = " + balance + " + ?1 WHERE " + id + " = ?2 AND " +
                    balance + " + ?1 >= 0";
    // An account that already has a row keeps its balance.
    insertAccount = "INSERT INTO " + table + " (" + id + ", " + balance + ") VALUES (?1, ?2) ON CONFLICT (" + id +
                    ") DO NOTHING";
    // SUM over no rows is NULL, which COALESCE turns into 0.
    sumBalances = "SELECT COALESCE(SUM(" + balance + "), 0) FROM " + table;
}

void MergedWrites::assign(std::span<const LedgerWrite> batch) {
    balances.clear();
    stakes.clear();
    rewards.clear();
    for (const LedgerWrite& write : batch) {
        for (const auto& change : write.balances) balances.push_back({change.userId, change.delta});
        for (const auto& stake : write.stakes) stakes.push_back({write.tableId, stake.userId, stake.amount});
        // Only the address of the state is kept, so it must point into the batch and not into a
        // copy.
        if (write.reward) rewards.push_back({write.reward->first, &write.reward->second});
    }
    // Stable sorts: of one user's (or stake's) rows the last one written comes last.
    std::stable_sort(balances.begin(), balances.end(), [](const Balance& a, const Balance& b) { return a.userId < b.userId; });
    std::stable_sort(stakes.begin(), stakes.end(), [](const Stake& a, const Stake& b) {
        return std::tie(a.tableId, a.userId) < std::tie(b.tableId, b.userId);
    });
    std::stable_sort(rewards.begin(), rewards.end(), [](const Reward& a, const Reward& b) { return a.userId < b.userId; });
    // Folds each run of one key into its first row: deltas add up, a later value replaces.
    const auto fold = [](auto& rows, auto same, auto combine) {
        // rows[0..kept) is already folded. Sorting puts equal keys side by side, so comparing with
        // the last kept row is enough, and kept never passes i, so no unread row is overwritten.
        // Deltas u1 +5, u1 -3, u2 +4 become u1 +2, u2 +4 with kept = 2.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (kept != 0 && same(rows[kept - 1], rows[i])) {
                combine(rows[kept - 1], rows[i]);
            } else {
                rows[kept++] = rows[i];
            }
        }
        rows.resize(kept);
    };
    fold(balances, [](const Balance& a, const Balance& b) { return a.userId == b.userId; },
         [](Balance& into, const Balance& row) { into.delta += row.delta; });
    // A stake's amount is its new total, not a change, so the later one wins: 40 followed by 0
    // leaves 0, which applyLedgerWrites turns into a delete.
    fold(stakes, [](const Stake& a, const Stake& b) { return a.tableId == b.tableId && a.userId == b.userId; },
         [](Stake& into, const Stake& row) { into.amount = row.amount; });
    fold(rewards, [](const Reward& a, const Reward& b) { return a.userId == b.userId; },
         [](Reward& into, const Reward& row) { into.state = row.state; });
}

// The text bound is the batch's own, which outlives each statement: nothing is copied.
void applyLedgerWrites(Database& db, const LedgerSql& sql, const MergedWrites& writes) {
    for (const auto& change : writes.balances) {
        // Deltas that cancel out, such as +10 and -10, need no write.
        if (change.delta == 0) continue;
        db.prepare(sql.updateBalance).bind(1, change.delta).bindKept(2, change.userId).run();
        // The count belongs to the latest statement, so it must be read before another one runs.
        if (db.changes() != 1) {
            throw DatabaseError(SQLITE_CONSTRAINT,
                                "the balance of " + std::string(change.userId) + " disagrees with the ledger");
        }
    }
    for (const auto& stake : writes.stakes) {
        if (stake.amount == 0) {
            // The number of deleted rows is not checked: a stake opened and closed within one
            // batch may never have had a row.
            db.prepare("DELETE FROM game_stakes WHERE table_id = ?1 AND user_id = ?2")
                .bindKept(1, stake.tableId)
                .bindKept(2, stake.userId)
                .run();
            continue;
        }
        db.prepare(
              "INSERT INTO game_stakes (table_id, user_id, amount) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (table_id, user_id) DO UPDATE SET amount = excluded.amount")
            .bindKept(1, stake.tableId)
            .bindKept(2, stake.userId)
            .bind(3, stake.amount)
            .run();
    }
    // `next` is the pointer to the batch's reward state. The row is inserted or overwritten whole,
    // so the state must carry all four values, not only those that changed.
    for (const auto& [userId, next] : writes.rewards) {
        db.prepare(
              "INSERT INTO reward_state (user_id, countdown_claims, countdown_ready_at, daily_day, daily_last_day) "
              "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (user_id) DO UPDATE SET "
              "countdown_claims = excluded.countdown_claims, countdown_ready_at = excluded.countdown_ready_at, "
              "daily_day = excluded.daily_day, daily_last_day = excluded.daily_last_day")
            .bindKept(1, userId)
            .bind(2, next->countdownClaims)
            .bind(3, next->countdownReadyAt)
            .bind(4, next->dailyDay)
            .bind(5, next->dailyLastDay)
            .run();
    }
}

}  // namespace server
