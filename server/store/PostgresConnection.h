#pragma once
// Database's engine for a PostgreSQL server, through libpq. Statements are prepared on the
// server once per text and connection; values travel as parameters, never in the SQL. A lost
// connection is opened again at the next statement outside a transaction; a transaction it
// broke fails until it is rolled back, so nothing of it lands in autocommit.

#include "server/store/Connection.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct pg_conn;

namespace server::detail {

class PostgresCursor;

class PostgresConnection : public Connection {
public:
    // Throws DatabaseError when the server cannot be reached; the message names the host and
    // database only.
    explicit PostgresConnection(const std::string& conninfo);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    Cursor& prepare(std::string_view sql) override;
    void execScript(const char* sql) override;
    [[nodiscard]] std::int64_t changes() const override { return changes_; }
    [[nodiscard]] bool inTransaction() const override;
    [[nodiscard]] const char* begin() const override { return "BEGIN"; }
    bool holdSole(std::int64_t key, const std::string& role, std::chrono::milliseconds patience) override;
    [[nodiscard]] std::span<const char* const> migrations() const override;
    [[nodiscard]] int schemaVersion() override;
    void recordSchemaVersion(int version) override;

    // For PostgresCursor: a live connection, opened again when it was lost.
    pg_conn* live();
    // For PostgresCursor: after a statement failed, whether the connection went with it.
    void noteFailure(bool wasInTransaction);
    void noteChanges(std::int64_t changes) { changes_ = changes; }
    // A ROLLBACK of a transaction the lost connection took with it: already done.
    bool absorbRollback(std::string_view sql);
    [[nodiscard]] std::uint64_t session() const { return session_; }

private:
    std::string where_;  // for messages: host and database, no secrets
    pg_conn* conn_ = nullptr;
    std::uint64_t session_ = 1;  // grows with each new connection: prepared statements are per session
    bool brokenTransaction_ = false;
    std::int64_t changes_ = 0;
    std::optional<std::int64_t> soleKey_;  // an advisory lock this session must hold
    std::string soleRole_;
    bool soleHeld_ = false;
    bool trySole(std::int64_t key);
    BySqlText<std::unique_ptr<PostgresCursor>> cache_;
};

// The PostgreSQL schema's migrations, in order.
[[nodiscard]] std::span<const char* const> postgresMigrations();

// `sql` with SQLite's ?NNN and ? placeholders as PostgreSQL's $NNN, and how many there are.
// Quoted text and names are left alone.
struct PostgresSql {
    std::string text;
    int parameters = 0;
};
[[nodiscard]] PostgresSql toPostgresPlaceholders(std::string_view sql);

}  // namespace server::detail
