#pragma once
// What Database asks of an engine: a connection that prepares statements once per text, runs
// scripts and transactions, and knows its own schema's migrations. One implementation per
// engine (SqliteConnection, PostgresConnection); nothing outside server/store sees them.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server::detail {

// A map by SQL text that a string_view finds without building a string: prepare() runs for
// every statement.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <typename Value>
using BySqlText = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// A prepared statement of one connection, bound and stepped through Statement.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual void bindInt64(int index, std::int64_t value) = 0;
    virtual void bindDouble(int index, double value) = 0;
    virtual void bindText(int index, std::string_view text) = 0;
    // The text is not copied: it must stay as it is until the cursor is reset.
    virtual void bindTextKept(int index, std::string_view text) { bindText(index, text); }
    virtual void bindNull(int index) = 0;
    virtual bool step() = 0;
    // Back to unbound and not started, so that a half-read result holds nothing open.
    virtual void reset() = 0;
    [[nodiscard]] virtual bool busy() const = 0;

    [[nodiscard]] virtual bool isNull(int column) const = 0;
    [[nodiscard]] virtual std::int64_t int64(int column) const = 0;
    [[nodiscard]] virtual double real(int column) const = 0;
    [[nodiscard]] virtual std::string text(int column) const = 0;
    [[nodiscard]] virtual std::string blob(int column) const = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    // The cursor for `sql` (written with ?NNN or ? placeholders), prepared once and kept.
    virtual Cursor& prepare(std::string_view sql) = 0;
    virtual void execScript(const char* sql) = 0;
    [[nodiscard]] virtual std::int64_t changes() const = 0;
    [[nodiscard]] virtual bool inTransaction() const = 0;
    // The statement that opens a transaction (savepoints are the same on every engine).
    [[nodiscard]] virtual const char* begin() const = 0;
    // Makes this connection the only one holding `key` on the database while it lives, waiting
    // up to `patience` for a holder that is going away; false when another still holds it. A
    // file has one process by construction: nothing to hold there.
    virtual bool holdSole(std::int64_t /*key*/, const std::string& /*role*/, std::chrono::milliseconds /*patience*/) {
        return true;
    }

    // This engine's migrations, in order; the version is how many have been applied.
    [[nodiscard]] virtual std::span<const char* const> migrations() const = 0;
    [[nodiscard]] virtual int schemaVersion() = 0;
    // Inside the migration's transaction.
    virtual void recordSchemaVersion(int version) = 0;
};

}  // namespace server::detail
