#pragma once
// A small RAII layer over the server's database, SQLite (a file) or PostgreSQL (a connection
// string): one connection, statements prepared once and cached by their text, values always
// bound (never spliced into SQL), transactions that roll back unless committed. SQL is written
// once for both engines, with ?NNN or ? placeholders. Use from one thread only.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <memory>

namespace server {

namespace detail {
class Connection;
class Cursor;
}  // namespace detail

class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int sqliteCode, const std::string& what) : std::runtime_error(what), code(sqliteCode) {}
    [[nodiscard]] bool isConstraint() const;
    // SQLite's extended result code; PostgreSQL's errors map onto it (a broken constraint,
    // class 23, to SQLITE_CONSTRAINT; anything else to SQLITE_ERROR).
    int code;
};

// A cached prepared statement in use. It is reset when the Statement handle goes out of scope,
// so a half-read result never keeps a read transaction open.
class Statement {
public:
    explicit Statement(detail::Cursor& cursor) : cursor_(&cursor) {}
    ~Statement();
    Statement(Statement&& other) noexcept : cursor_(other.cursor_) { other.cursor_ = nullptr; }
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
    // Without a copy: `text` must outlive this handle (the handle's end unbinds it).
    Statement& bindKept(int index, std::string_view text);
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
    detail::Cursor* cursor_;
};

// What a connection is for. On a database server that several backend processes could reach,
// one connection of each role may exist per database: a second process is refused at start
// instead of writing money beside the first (each ledger holds balances in memory).
enum class StoreRole : std::int64_t { Loop = 0x7a656d6201, MoneyWriter = 0x7a656d6202 };

class Database {
public:
    // A connection string (postgresql://..., postgres://..., or postgresql:/postgres: followed
    // by libpq's key=value form) opens PostgreSQL; anything else is a SQLite file, opened
    // (created if needed, readable by the owner only) with WAL and foreign keys on.
    explicit Database(const std::filesystem::path& target);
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
    [[nodiscard]] detail::Connection& connection() { return *connection_; }

    // Makes this the one connection of `role` on its database, for as long as it lives (taken
    // again after a reconnect). Waits up to `patience` for one of a process just killed to go;
    // throws DatabaseError when another process holds the role.
    void holdRole(StoreRole role, std::chrono::milliseconds patience = std::chrono::seconds(5));

private:
    std::unique_ptr<detail::Connection> connection_;
};

}  // namespace server
