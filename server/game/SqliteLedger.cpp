/*
 * Keeps balances, stakes and reward states in SQLite and changes them so that coins move
 * completely or not at all. move and grantReward open a Txn, apply their steps through helpers
 * that report failure as false, and commit last; an early return leaves the Txn to undo the work.
 * SQL text goes through statement, which caches the prepared form, and a Query borrows it for one
 * use. The methods share one connection, one cache and one error text. Both constructors end with
 * the schema, because the later statements need its tables.
 */
#include "server/game/SqliteLedger.h"

#include <sqlite3.h>

#include <stdexcept>
#include <utility>

namespace zembrik::server::game {

namespace {

// Accepts 1 to 64 ASCII letters, digits and underscores, with no digit in front: users2 passes,
// 2users does not. Quote characters fail, so quotedName needs no escaping.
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

// A cached statement in use: reset and unbound when it goes out of scope.
class SqliteLedger::Query {
public:
    // The cache keeps ownership of the statement. Two live Query objects on the same SQL would
    // share one cursor and one set of bindings, so one must end before the next begins.
    explicit Query(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~Query() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Parameter indexes start at 1, column indexes at 0. SQLITE_TRANSIENT makes SQLite copy the
    // text, so the view need not outlive this call.
    Query& bind(int index, std::string_view text) {
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& bind(int index, std::int64_t value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(stmt_); }
    std::int64_t int64(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        // The text is fetched before its byte count because the fetch may convert the value, which
        // can change the count. A NULL column gives an empty string.
        const auto* bytes = sqlite3_column_text(stmt_, column);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes),
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                     : std::string();
    }

private:
    sqlite3_stmt* stmt_;
};

// One transaction, or a savepoint when the shared connection is already inside one. Rolls back
// unless committed.
class SqliteLedger::Txn {
public:
    explicit Txn(SqliteLedger& ledger) : ledger_(ledger), nested_(sqlite3_get_autocommit(ledger.db_) == 0) {
        // BEGIN IMMEDIATE takes the write lock at once, so no other connection can change a stake
        // between the read and the write in addToStake.
        open_ = run(nested_ ? "SAVEPOINT ledger_move" : "BEGIN IMMEDIATE");
    }
    ~Txn() {
        if (!open_) return;
        if (nested_) {
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must follow
            // to remove it. The caller's outer transaction goes on.
            run("ROLLBACK TO ledger_move");
            run("RELEASE ledger_move");
        } else {
            run("ROLLBACK");
        }
    }
    Txn(const Txn&) = delete;
    Txn& operator=(const Txn&) = delete;

    [[nodiscard]] bool started() const { return open_; }
    bool commit() {
        if (!open_) return false;
        const bool done = run(nested_ ? "RELEASE ledger_move" : "COMMIT");
        // After a failed commit the flag stays set, so the destructor still rolls back.
        if (done) open_ = false;
        return done;
    }

private:
    bool run(const char* sql) {
        sqlite3_stmt* stmt = ledger_.statement(sql);
        if (stmt == nullptr) return false;
        Query query(stmt);
        if (query.step() != SQLITE_DONE) {
            ledger_.fail(sql);
            return false;
        }
        return true;
    }

    SqliteLedger& ledger_;
    bool nested_;
    bool open_ = false;
};

SqliteLedger::SqliteLedger(const std::filesystem::path& path, AccountTable accounts)
    : ownsDb_(true), accounts_(std::move(accounts)) {
    quotedTable_ = quotedName(accounts_.table);
    quotedId_ = quotedName(accounts_.idColumn);
    quotedBalance_ = quotedName(accounts_.balanceColumn);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.string().c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails. It carries the error text,
        // which is copied before the handle is closed.
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("SqliteLedger: cannot open " + path.string() + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    try {
        prepareSchema();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the connection is released
        // here.
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
        throw;
    }
}

SqliteLedger::SqliteLedger(sqlite3* connection, AccountTable accounts)
    : db_(connection), ownsDb_(false), accounts_(std::move(accounts)) {
    if (db_ == nullptr) throw std::invalid_argument("SqliteLedger: no connection given");
    quotedTable_ = quotedName(accounts_.table);
    quotedId_ = quotedName(accounts_.idColumn);
    quotedBalance_ = quotedName(accounts_.balanceColumn);
    prepareSchema();
}

SqliteLedger::~SqliteLedger() {
    // Statements go first, since sqlite3_close refuses a connection that still has some. A
    // borrowed connection needs this too, as its owner closes it later.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    if (ownsDb_) sqlite3_close(db_);
}

// Copies the message at once, because the next call on the connection may replace it. A later
// success does not clear it.
void SqliteLedger::fail(const std::string& where) {
    lastError_ = where + ": " + sqlite3_errmsg(db_);
}

// Returns a statement owned by the cache, so callers must not finalize it. A failed prepare is not
// cached: it returns null and the next call tries again.
sqlite3_stmt* SqliteLedger::statement(const std::string& sql) {
    if (auto found = statements_.find(sql); found != statements_.end()) return found->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        fail("prepare " + sql);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements_.emplace(sql, stmt);
    return stmt;
}

void SqliteLedger::prepareSchema() {
    auto runOnce = [this](const std::string& sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            const std::string why = sqlite3_errmsg(db_);
            sqlite3_finalize(stmt);
            throw std::runtime_error("SqliteLedger: " + sql + ": " + why);
        }
        int rc = sqlite3_step(stmt);
        while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) throw std::runtime_error("SqliteLedger: " + sql + ": " + sqlite3_errmsg(db_));
    };
    if (ownsDb_) {
        runOnce("PRAGMA journal_mode=WAL");
        // Money: a committed move survives a power cut, not only a crash of the process.
        runOnce("PRAGMA synchronous=FULL");
    }
    if (accounts_.create) {
        runOnce("CREATE TABLE IF NOT EXISTS " + quotedTable_ + " (" + quotedId_ + " TEXT PRIMARY KEY, " +
                quotedBalance_ + " INTEGER NOT NULL CHECK (" + quotedBalance_ + " >= 0))");
    }
    // The key allows one row per table and user, which the upsert in addToStake relies on. The
    // check bars zero, so an emptied stake must be deleted.
    runOnce(
        "CREATE TABLE IF NOT EXISTS game_stakes (table_id TEXT NOT NULL, user_id TEXT NOT NULL, "
        "amount INTEGER NOT NULL CHECK (amount > 0), PRIMARY KEY (table_id, user_id))");
    runOnce(
        "CREATE TABLE IF NOT EXISTS reward_state (user_id TEXT PRIMARY KEY, countdown_claims INTEGER NOT NULL, "
        "countdown_ready_at INTEGER NOT NULL, daily_day INTEGER NOT NULL, daily_last_day INTEGER NOT NULL)");
}

std::optional<Coins> SqliteLedger::balance(std::string_view userId) {
    sqlite3_stmt* stmt =
        statement("SELECT " + quotedBalance_ + " FROM " + quotedTable_ + " WHERE " + quotedId_ + " = ?1");
    if (stmt == nullptr) return std::nullopt;
    Query query(stmt);
    query.bind(1, userId);
    const int rc = query.step();
    if (rc == SQLITE_ROW) return query.int64(0);
    // A missing account is a normal answer and leaves lastError_ alone; a failed read records its
    // cause.
    if (rc != SQLITE_DONE) fail("balance");
    return std::nullopt;
}

Coins SqliteLedger::stake(std::string_view tableId, std::string_view userId) {
    sqlite3_stmt* stmt = statement("SELECT amount FROM game_stakes WHERE table_id = ?1 AND user_id = ?2");
    if (stmt == nullptr) return 0;
    Query query(stmt);
    query.bind(1, tableId).bind(2, userId);
    return query.step() == SQLITE_ROW ? query.int64(0) : 0;
}

bool SqliteLedger::addToBalance(std::string_view userId, Coins delta) {
    // Even a zero change requires the account to exist, so a grant of 0 coins fails for an unknown
    // user.
    if (delta == 0) return balance(userId).has_value();
    // The limit is tested inside the UPDATE: a balance of 500 with a delta of -600 would give
    // -100, so no row matches and the result is false, as for a missing account.
    sqlite3_stmt* stmt = statement("UPDATE " + quotedTable_ + " SET " + quotedBalance_ + " = " + quotedBalance_ +
                                   " + ?1 WHERE " + quotedId_ + " = ?2 AND " + quotedBalance_ + " + ?1 >= 0");
    if (stmt == nullptr) return false;
    Query query(stmt);
    query.bind(1, delta).bind(2, userId);
    if (query.step() != SQLITE_DONE) {
        fail("balance update");
        return false;
    }
    return sqlite3_changes(db_) == 1;
}

bool SqliteLedger::addToStake(std::string_view tableId, std::string_view userId, Coins delta) {
    if (delta == 0) return true;
    // With 300 staked, a delta of -100 stores 200, -300 deletes the row and -400 is refused.
    const Coins now = stake(tableId, userId);
    const Coins next = now + delta;
    if (next < 0) return false;
    if (next == 0) {
        sqlite3_stmt* stmt = statement("DELETE FROM game_stakes WHERE table_id = ?1 AND user_id = ?2");
        if (stmt == nullptr) return false;
        Query query(stmt);
        query.bind(1, tableId).bind(2, userId);
        if (query.step() != SQLITE_DONE) {
            fail("stake delete");
            return false;
        }
        return true;
    }
    sqlite3_stmt* stmt = statement(
        "INSERT INTO game_stakes (table_id, user_id, amount) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (table_id, user_id) DO UPDATE SET amount = excluded.amount");
    if (stmt == nullptr) return false;
    Query query(stmt);
    query.bind(1, tableId).bind(2, userId).bind(3, next);
    if (query.step() != SQLITE_DONE) {
        fail("stake write");
        return false;
    }
    return true;
}

bool SqliteLedger::move(std::string_view tableId, std::span<const LedgerEntry> entries) {
    // The sum runs over all entries, so one player's loss can pay another's gain. A balance change
    // of -200 with a stake change of +200 passes; with +150 the sum is -50 and nothing is written.
    Coins sum = 0;
    for (const LedgerEntry& entry : entries) sum += entry.balanceDelta + entry.stakeDelta;
    if (sum != 0) return false;
    Txn txn(*this);
    if (!txn.started()) return false;
    for (const LedgerEntry& entry : entries) {
        // Entries apply in order, and each must leave its balance and stake at zero or more by
        // itself, even if a later entry would make up the difference. A failure also undoes the
        // entries before it.
        if (!addToBalance(entry.userId, entry.balanceDelta)) return false;
        if (!addToStake(tableId, entry.userId, entry.stakeDelta)) return false;
    }
    return txn.commit();
}

bool SqliteLedger::openAccount(std::string_view userId, Coins initialBalance) {
    if (initialBalance < 0) return false;
    // An existing account keeps its balance and still counts as success, so the call can be
    // repeated.
    sqlite3_stmt* stmt = statement("INSERT INTO " + quotedTable_ + " (" + quotedId_ + ", " + quotedBalance_ +
                                   ") VALUES (?1, ?2) ON CONFLICT (" + quotedId_ + ") DO NOTHING");
    if (stmt == nullptr) return false;
    {
        Query query(stmt);
        query.bind(1, userId).bind(2, initialBalance);
        if (query.step() != SQLITE_DONE) {
            fail("open account");
            return false;
        }
    }
    return balance(userId).has_value();
}

std::optional<RewardState> SqliteLedger::rewardState(std::string_view userId) {
    sqlite3_stmt* stmt = statement(
        "SELECT countdown_claims, countdown_ready_at, daily_day, daily_last_day FROM reward_state WHERE user_id = ?1");
    if (stmt == nullptr) return std::nullopt;
    Query query(stmt);
    query.bind(1, userId);
    if (query.step() != SQLITE_ROW) return std::nullopt;
    RewardState state;
    state.countdownClaims = static_cast<int>(query.int64(0));
    state.countdownReadyAt = query.int64(1);
    state.dailyDay = static_cast<int>(query.int64(2));
    state.dailyLastDay = query.int64(3);
    return state;
}

bool SqliteLedger::grantReward(std::string_view userId, Coins coins, const RewardState& next) {
    if (coins < 0) return false;
    Txn txn(*this);
    if (!txn.started()) return false;
    // The account is checked here even for zero coins, so no reward state is stored for a user
    // without one.
    if (!addToBalance(userId, coins)) return false;
    // The whole row is replaced, so next must also carry the fields a claim did not touch, such as
    // the daily series during a countdown claim.
    sqlite3_stmt* stmt = statement(
        "INSERT INTO reward_state (user_id, countdown_claims, countdown_ready_at, daily_day, daily_last_day) "
        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (user_id) DO UPDATE SET countdown_claims = excluded.countdown_claims, "
        "countdown_ready_at = excluded.countdown_ready_at, daily_day = excluded.daily_day, "
        "daily_last_day = excluded.daily_last_day");
    if (stmt == nullptr) return false;
    {
        Query query(stmt);
        query.bind(1, userId)
            .bind(2, static_cast<std::int64_t>(next.countdownClaims))
            .bind(3, next.countdownReadyAt)
            .bind(4, static_cast<std::int64_t>(next.dailyDay))
            .bind(5, next.dailyLastDay);
        if (query.step() != SQLITE_DONE) {
            fail("reward state");
            return false;
        }
    }
    return txn.commit();
}

Coins SqliteLedger::recoverStakes() {
    struct Left {
        std::string tableId, userId;
        Coins amount;
    };
    // The rows are copied out before the first move, because each successful move deletes from the
    // table being read.
    std::vector<Left> left;
    {
        sqlite3_stmt* stmt = statement("SELECT table_id, user_id, amount FROM game_stakes ORDER BY table_id, user_id");
        if (stmt == nullptr) return 0;
        Query query(stmt);
        while (query.step() == SQLITE_ROW) left.push_back({query.text(0), query.text(1), query.int64(2)});
    }
    Coins returned = 0;
    for (const Left& stakeLeft : left) {
        // One transaction per stake: a stake whose owner has no account stays where it is
        // (nothing vanishes) and the others still go home.
        const LedgerEntry entry{stakeLeft.userId, stakeLeft.amount, -stakeLeft.amount};
        // A stake of 300 gives +300 and -300, which meets the zero-sum rule of move and brings the
        // stake to 0. Stakes that could not be moved are left out of the result.
        if (move(stakeLeft.tableId, std::span<const LedgerEntry>(&entry, 1))) returned += stakeLeft.amount;
    }
    return returned;
}

// move leaves this total unchanged, while grantReward raises it by the coins paid and openAccount
// by a new account's initial balance. A result of -1 means a statement could not be prepared.
Coins SqliteLedger::totalCoins() {
    Coins total = 0;
    {
        sqlite3_stmt* stmt = statement("SELECT COALESCE(SUM(" + quotedBalance_ + "), 0) FROM " + quotedTable_);
        if (stmt == nullptr) return -1;
        Query query(stmt);
        if (query.step() == SQLITE_ROW) total += query.int64(0);
    }
    sqlite3_stmt* stmt = statement("SELECT COALESCE(SUM(amount), 0) FROM game_stakes");
    if (stmt == nullptr) return -1;
    Query query(stmt);
    if (query.step() == SQLITE_ROW) total += query.int64(0);
    return total;
}

}  // namespace zembrik::server::game
