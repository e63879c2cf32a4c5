#include "server/store/Database.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace server {

namespace {
[[noreturn]] void fail(sqlite3* db, int code, const std::string& during) {
    throw DatabaseError(code, during + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

void check(sqlite3* db, int code, const char* during) {
    if (code != SQLITE_OK) fail(db, code, during);
}

// SQLite creates files with the process's umask; the accounts and the token secret are the
// owner's alone (its WAL and shared-memory files take the database file's mode). Only a file
// that does not exist yet is touched: closing any descriptor of a file drops every POSIX lock
// the process holds on it, so a second descriptor on a database already open here would take
// SQLite's locks away, and an outside program could then checkpoint and delete the live WAL.
void createPrivately(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}
}  // namespace

bool DatabaseError::isConstraint() const { return (code & 0xff) == SQLITE_CONSTRAINT; }

Statement& Statement::bind(int index, std::int64_t value) {
    check(db_, sqlite3_bind_int64(stmt_, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check(db_, sqlite3_bind_double(stmt_, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    check(db_, sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& textOrNull) {
    return textOrNull ? bind(index, std::string_view(*textOrNull)) : bindNull(index);
}

Statement& Statement::bindNull(int index) {
    check(db_, sqlite3_bind_null(stmt_, index), "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const int code = sqlite3_extended_errcode(db_);
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_reset(stmt_);
    throw DatabaseError(code, "step: " + message);
}

void Statement::run() {
    while (step()) {
    }
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }
int Statement::int32(int column) const { return sqlite3_column_int(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const {
    const auto* p = sqlite3_column_text(stmt_, column);
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

std::string Statement::blob(int column) const {
    const auto* p = sqlite3_column_blob(stmt_, column);
    const int n = sqlite3_column_bytes(stmt_, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

Statement::~Statement() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Database::Database(const std::filesystem::path& path) {
    createPrivately(path);
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw DatabaseError(rc, "cannot open the database " + path.string() + ": " + message);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    try {
        // WAL with NORMAL sync: a commit survives a killed process; only an OS crash may lose
        // the last commits, never half of one.
        execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
        Statement wal = prepare("PRAGMA journal_mode");
        if (!wal.step() || wal.text(0) != "wal") throw DatabaseError(SQLITE_ERROR, "the database refuses WAL mode");
    } catch (...) {
        for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
        cache_.clear();
        sqlite3_close_v2(db_);
        throw;
    }
}

Database::~Database() {
    for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
    cache_.clear();
    sqlite3_close_v2(db_);
}

Statement Database::prepare(std::string_view sql) {
    auto it = cache_.find(std::string(sql));
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                          &stmt, nullptr);
        if (rc != SQLITE_OK) fail(db_, rc, "prepare");
        it = cache_.emplace(std::string(sql), Cached{stmt}).first;
    }
    if (sqlite3_stmt_busy(it->second.stmt)) {
        throw DatabaseError(SQLITE_MISUSE, "prepare: a statement with the same text is still in use");
    }
    return Statement(db_, it->second.stmt);
}

void Database::execScript(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DatabaseError(rc, "exec: " + message);
    }
}

std::int64_t Database::changes() const { return sqlite3_changes64(db_); }

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

Database::Transaction::Transaction(Database& db) : db_(db), nested_(db.inTransaction()) {
    db_.prepare(nested_ ? "SAVEPOINT nested" : "BEGIN IMMEDIATE").run();
}

Database::Transaction::~Transaction() {
    if (!open_) return;
    try {
        if (nested_) {
            db_.prepare("ROLLBACK TO nested").run();
            db_.prepare("RELEASE nested").run();
        } else {
            db_.prepare("ROLLBACK").run();
        }
    } catch (...) {
        // Nothing better to do from a destructor; closing the connection rolls back.
    }
}

void Database::Transaction::commit() {
    db_.prepare(nested_ ? "RELEASE nested" : "COMMIT").run();
    open_ = false;
}

}  // namespace server
