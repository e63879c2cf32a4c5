#pragma once
// A small RAII layer over SQLite: one connection, statements prepared once and cached by their
// text, values always bound (never spliced into SQL), transactions that roll back unless
// committed. Use from the event loop's thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int sqliteCode, const std::string& what) : std::runtime_error(what), code(sqliteCode) {}
    [[nodiscard]] bool isConstraint() const;
    int code;  // SQLite's extended result code
};

// A cached prepared statement in use. It is reset when the Statement handle goes out of scope,
// so a half-read result never keeps a read transaction open.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Statement();
    Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds by position, starting at 1.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::optional<std::string>& textOrNull);
    Statement& bindNull(int index);

    // Chainable form: binds every argument in order.
    template <typename... Args>
    Statement& bindAll(const Args&... args) {
        int index = 1;
        (bind(index++, args), ...);
        return *this;
    }

    // One step: true when a row is ready, false when done.
    bool step();
    // Steps to the end (statements without rows).
    void run();

    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] std::int64_t int64(int column) const;
    [[nodiscard]] int int32(int column) const;
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] std::string text(int column) const;
    [[nodiscard]] std::string blob(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Database {
public:
    // Opens (creating if needed, readable by the owner only) with WAL and foreign keys on.
    explicit Database(const std::filesystem::path& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A statement prepared once per text and cached, ready to bind. One handle per text at a
    // time: preparing a text whose handle is still alive is a programming error.
    Statement prepare(std::string_view sql);
    // For fixed scripts (schema, pragmas): never pass outside input here.
    void execScript(const char* sql);
    [[nodiscard]] std::int64_t changes() const;

    // A transaction; rolls back on destruction unless committed. Inside another one it is a
    // savepoint: its rollback undoes only its own work, and its commit lands with the outer one.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& db_;
        bool nested_;
        bool open_ = true;
    };

    [[nodiscard]] bool inTransaction() const;

private:
    sqlite3* db_ = nullptr;
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
    };
    std::unordered_map<std::string, Cached> cache_;
};

}  // namespace server
