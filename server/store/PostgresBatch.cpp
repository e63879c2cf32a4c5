/*
 * Folds a batch with MergedWrites and sends each resulting set to PostgreSQL as parallel arrays
 * that unnest() turns back into rows. Balances go first and are checked against the ids that come
 * back; then emptied stakes are deleted, and the other stakes and the reward states are inserted
 * or overwritten. An empty set sends nothing.
 */
#include "server/store/PostgresBatch.h"

#include <sqlite3.h>

#include <set>
#include <utility>

namespace server {

namespace {

template <typename Number>
std::string numberArray(const std::vector<Number>& items) {
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out.push_back(',');
        out += std::to_string(items[i]);
    }
    return out + "}";
}

}  // namespace

// A quote or backslash inside an element gets a backslash before it, so a"b is sent as "a\"b"; no
// items give {}. The quotes also keep commas, braces, empty strings and the word NULL as plain
// text.
std::string postgresTextArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out.push_back(',');
        out.push_back('"');
        for (const char c : items[i]) {
            if (c == '"' || c == '\\') out.push_back('\\');
            out.push_back(c);
        }
        out.push_back('"');
    }
    return out + "}";
}

PostgresBatchSql::PostgresBatchSql(const AccountTable& accounts) {
    const std::string table = quotedName(accounts.table);
    const std::string id = quotedName(accounts.idColumn);
    const std::string balance = quotedName(accounts.balanceColumn);
    // Table and column names cannot be parameters, so they are put into the text, quoted. The
    // WHERE passes over an account that is missing or would go below zero, and RETURNING names the
    // changed ones: with a balance of 50, a delta of -70 changes nothing and returns no row.
    updateBalances = "UPDATE " + table + " AS account SET " + balance + " = account." + balance +
                     " + change.delta FROM unnest(?1::text[], ?2::bigint[]) AS change(id, delta) WHERE account." + id +
                     " = change.id AND account." + balance + " + change.delta >= 0 RETURNING account." + id;
}

void applyPostgresBatch(Database& db, const PostgresBatchSql& sql, std::span<const LedgerWrite> batch) {
    // In key order: every batch locks its rows in the same order.
    MergedWrites merged;
    merged.assign(batch);

    std::vector<std::string> ids;
    std::vector<game::Coins> amounts;
    for (const auto& [userId, delta] : merged.balances) {
        // Moves that cancel out, such as +30 and -30, need no update, and that account is not
        // checked either.
        if (delta == 0) continue;
        ids.emplace_back(userId);
        amounts.push_back(delta);
    }
    if (!ids.empty()) {
        Statement update = db.prepare(sql.updateBalances);
        update.bind(1, postgresTextArray(ids)).bind(2, numberArray(amounts));
        std::set<std::string> updated;
        while (update.step()) updated.insert(update.text(0));
        for (const std::string& userId : ids) {
            // The UPDATE does not fail on a refused account; its id is just absent from the
            // returned rows. Throwing here lets the caller roll back the accounts that did change.
            if (updated.count(userId) == 0) {
                throw DatabaseError(SQLITE_CONSTRAINT, "the balance of " + userId + " disagrees with the ledger");
            }
        }
    }

    std::vector<std::string> goneTables, goneUsers, keptTables, keptUsers;
    std::vector<game::Coins> kept;
    for (const auto& [tableId, userId, amount] : merged.stakes) {
        // A final amount of 0 means the row goes. The same index across a group's arrays is one
        // stake, so they must grow together.
        if (amount == 0) {
            goneTables.emplace_back(tableId);
            goneUsers.emplace_back(userId);
        } else {
            keptTables.emplace_back(tableId);
            keptUsers.emplace_back(userId);
            kept.push_back(amount);
        }
    }
    if (!goneTables.empty()) {
        db.prepare(
              "DELETE FROM game_stakes WHERE (table_id, user_id) IN "
              "(SELECT * FROM unnest(?1::text[], ?2::text[]))")
            .bind(1, postgresTextArray(goneTables))
            .bind(2, postgresTextArray(goneUsers))
            .run();
    }
    if (!keptTables.empty()) {
        // PostgreSQL rejects an ON CONFLICT DO UPDATE that touches one row twice, so the merge
        // must leave a single entry per table and user.
        db.prepare(
              "INSERT INTO game_stakes (table_id, user_id, amount) "
              "SELECT * FROM unnest(?1::text[], ?2::text[], ?3::bigint[]) "
              "ON CONFLICT (table_id, user_id) DO UPDATE SET amount = excluded.amount")
            .bind(1, postgresTextArray(keptTables))
            .bind(2, postgresTextArray(keptUsers))
            .bind(3, numberArray(kept))
            .run();
    }

    if (!merged.rewards.empty()) {
        std::vector<std::string> users;
        std::vector<std::int64_t> claims, readyAt, day, lastDay;
        // The five arrays follow the column order of the INSERT, because SELECT * matches them by
        // position.
        for (const auto& [userId, state] : merged.rewards) {
            users.emplace_back(userId);
            claims.push_back(state->countdownClaims);
            readyAt.push_back(state->countdownReadyAt);
            day.push_back(state->dailyDay);
            lastDay.push_back(state->dailyLastDay);
        }
        db.prepare(
              "INSERT INTO reward_state (user_id, countdown_claims, countdown_ready_at, daily_day, daily_last_day) "
              "SELECT * FROM unnest(?1::text[], ?2::bigint[], ?3::bigint[], ?4::bigint[], ?5::bigint[]) "
              "ON CONFLICT (user_id) DO UPDATE SET "
              "countdown_claims = excluded.countdown_claims, countdown_ready_at = excluded.countdown_ready_at, "
              "daily_day = excluded.daily_day, daily_last_day = excluded.daily_last_day")
            .bind(1, postgresTextArray(users))
            .bind(2, numberArray(claims))
            .bind(3, numberArray(readyAt))
            .bind(4, numberArray(day))
            .bind(5, numberArray(lastDay))
            .run();
    }
}

}  // namespace server
