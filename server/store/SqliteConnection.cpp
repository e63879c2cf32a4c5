#include "server/store/SqliteConnection.h"

#include "server/store/Database.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace server::detail {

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

class SqliteCursor : public Cursor {
public:
    SqliteCursor(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteCursor() override { sqlite3_finalize(stmt_); }
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    void bindInt64(int index, std::int64_t value) override {
        check(db_, sqlite3_bind_int64(stmt_, index, value), "bind");
    }
    void bindDouble(int index, double value) override { check(db_, sqlite3_bind_double(stmt_, index, value), "bind"); }
    void bindText(int index, std::string_view text) override {
        check(db_, sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
    }
    void bindTextKept(int index, std::string_view text) override {
        check(db_, sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8), "bind");
    }
    void bindNull(int index) override { check(db_, sqlite3_bind_null(stmt_, index), "bind"); }

    bool step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const int code = sqlite3_extended_errcode(db_);
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(stmt_);
        throw DatabaseError(code, "step: " + message);
    }
    void reset() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    [[nodiscard]] bool busy() const override { return sqlite3_stmt_busy(stmt_) != 0; }

    [[nodiscard]] bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    [[nodiscard]] std::int64_t int64(int column) const override { return sqlite3_column_int64(stmt_, column); }
    [[nodiscard]] double real(int column) const override { return sqlite3_column_double(stmt_, column); }
    [[nodiscard]] std::string text(int column) const override {
        const auto* p = sqlite3_column_text(stmt_, column);
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
    }
    [[nodiscard]] std::string blob(int column) const override {
        const auto* p = sqlite3_column_blob(stmt_, column);
        const int n = sqlite3_column_bytes(stmt_, column);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

}  // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path& path) {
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
        Cursor& wal = prepare("PRAGMA journal_mode");
        const bool isWal = wal.step() && wal.text(0) == "wal";
        wal.reset();
        if (!isWal) throw DatabaseError(SQLITE_ERROR, "the database refuses WAL mode");
    } catch (...) {
        closeAll();
        throw;
    }
}

SqliteConnection::~SqliteConnection() { closeAll(); }

void SqliteConnection::closeAll() {
    cache_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

Cursor& SqliteConnection::prepare(std::string_view sql) {
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                          &stmt, nullptr);
        if (rc != SQLITE_OK) fail(db_, rc, "prepare");
        it = cache_.emplace(std::string(sql), std::make_unique<SqliteCursor>(db_, stmt)).first;
    }
    return *it->second;
}

void SqliteConnection::execScript(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DatabaseError(rc, "exec: " + message);
    }
}

std::int64_t SqliteConnection::changes() const { return sqlite3_changes64(db_); }

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }

std::span<const char* const> SqliteConnection::migrations() const { return sqliteMigrations(); }

int SqliteConnection::schemaVersion() {
    Cursor& version = prepare("PRAGMA user_version");
    const int current = version.step() ? static_cast<int>(version.int64(0)) : 0;
    version.reset();
    return current;
}

void SqliteConnection::recordSchemaVersion(int version) {
    // PRAGMA takes no bound values; the number is ours, not outside input.
    execScript(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

}  // namespace server::detail
