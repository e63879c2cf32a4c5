#include "server/store/LedgerWrite.h"

#include <sqlite3.h>

#include <stdexcept>

namespace server {

namespace {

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
    updateBalance = "UPDATE " + table + " SET " + balance + " = " + balance + " + ?1 WHERE " + id + " = ?2 AND " +
                    balance + " + ?1 >= 0";
    insertAccount = "INSERT INTO " + table + " (" + id + ", " + balance + ") VALUES (?1, ?2) ON CONFLICT (" + id +
                    ") DO NOTHING";
    sumBalances = "SELECT COALESCE(SUM(" + balance + "), 0) FROM " + table;
}

void applyLedgerWrite(Database& db, const LedgerSql& sql, const LedgerWrite& write) {
    for (const auto& change : write.balances) {
        if (change.delta == 0) continue;
        db.prepare(sql.updateBalance).bind(1, change.delta).bind(2, change.userId).run();
        if (db.changes() != 1) {
            throw DatabaseError(SQLITE_CONSTRAINT, "the balance of " + change.userId + " disagrees with the ledger");
        }
    }
    for (const auto& stake : write.stakes) {
        if (stake.amount == 0) {
            db.prepare("DELETE FROM game_stakes WHERE table_id = ?1 AND user_id = ?2")
                .bind(1, write.tableId)
                .bind(2, stake.userId)
                .run();
            continue;
        }
        db.prepare(
              "INSERT INTO game_stakes (table_id, user_id, amount) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (table_id, user_id) DO UPDATE SET amount = excluded.amount")
            .bind(1, write.tableId)
            .bind(2, stake.userId)
            .bind(3, stake.amount)
            .run();
    }
    if (write.reward) {
        const auto& [userId, next] = *write.reward;
        db.prepare(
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
    }
}

}  // namespace server
