/*
 * Puts the Connection interface over one sqlite3 handle and a cache of prepared statements keyed
 * by their SQL text.
 */
#pragma once
// Database's engine for a SQLite file: WAL, foreign keys, statements prepared persistently.

#include "server/store/Connection.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace server::detail {

class SqliteConnection : public Connection {
public:
    explicit SqliteConnection(const std::filesystem::path& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The cache owns the cursor and hands out the same one for the same text, so a caller must
    // finish with it before preparing that text again.
    Cursor& prepare(std::string_view sql) override;
    void execScript(const char* sql) override;
    [[nodiscard]] std::int64_t changes() const override;
    [[nodiscard]] bool inTransaction() const override;
    // IMMEDIATE takes the write lock at the start, not at the first write.
    [[nodiscard]] const char* begin() const override { return "BEGIN IMMEDIATE"; }
    [[nodiscard]] std::span<const char* const> migrations() const override;
    [[nodiscard]] int schemaVersion() override;
    void recordSchemaVersion(int version) override;

private:
    // Drops the cached cursors first, as they finalize their statements.
    void closeAll();

    sqlite3* db_ = nullptr;
    BySqlText<std::unique_ptr<Cursor>> cache_;
};

// The SQLite schema's migrations, in order.
[[nodiscard]] std::span<const char* const> sqliteMigrations();

}  // namespace server::detail
