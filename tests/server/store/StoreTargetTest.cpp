// What --db names, what the log says of it, and the SQL and values the PostgreSQL side sends.
#include "server/store/PostgresBatch.h"
#include "server/store/PostgresConnection.h"
#include "server/store/StoreTarget.h"

#include <gtest/gtest.h>

namespace {

using server::describeStoreTarget;
using server::postgresConnectionString;
using server::postgresTextArray;
using server::detail::toPostgresPlaceholders;

TEST(StoreTarget, ConnectionStringsNamePostgresAndEverythingElseIsAFile) {
    struct Case {
        const char* target;
        std::optional<std::string> conninfo;
    };
    const Case cases[] = {
        {"zembrik-server.db", std::nullopt},
        {"/var/lib/zembrik/server.db", std::nullopt},
        {"./postgresql://x", std::nullopt},
        {"postgresql:///zembrik?host=/tmp/s", "postgresql:///zembrik?host=/tmp/s"},
        {"postgres://u:pw@db.example/zembrik", "postgres://u:pw@db.example/zembrik"},
        {"postgresql:dbname=zembrik host=/tmp/s", "dbname=zembrik host=/tmp/s"},
        {"postgres:dbname=zembrik", "dbname=zembrik"},
    };
    for (const Case& c : cases) EXPECT_EQ(postgresConnectionString(c.target), c.conninfo) << c.target;
}

TEST(StoreTarget, TheLogNamesHostAndDatabaseButNeverThePassword) {
    struct Case {
        const char* target;
        const char* said;
    };
    const Case cases[] = {
        {"server.db", "server.db"},
        {"postgresql://zem:s3cret@db.internal:6432/game?sslmode=require",
         "PostgreSQL database game on db.internal:6432"},
        {"postgresql:///zembrik?host=/tmp/sock&password=s3cret", "PostgreSQL database zembrik on /tmp/sock"},
        {"postgresql:dbname=zembrik password=s3cret host=/run/pg", "PostgreSQL database zembrik on /run/pg"},
        {"postgresql://zem:s3cret@[bad", "PostgreSQL (a connection string libpq cannot read)"},
    };
    for (const Case& c : cases) {
        const std::string said = describeStoreTarget(c.target);
        EXPECT_EQ(said, c.said) << c.target;
        EXPECT_EQ(said.find("s3cret"), std::string::npos) << c.target;
    }
}

TEST(StoreTarget, PlaceholdersBecomeNumberedParametersOutsideQuotes) {
    struct Case {
        const char* sqlite;
        const char* postgres;
        int parameters;
    };
    const Case cases[] = {
        {"SELECT 1", "SELECT 1", 0},
        {"SELECT a FROM t WHERE b = ? AND c = ?", "SELECT a FROM t WHERE b = $1 AND c = $2", 2},
        {"DELETE FROM f WHERE (u = ?1 AND v = ?2) OR (u = ?2 AND v = ?1)",
         "DELETE FROM f WHERE (u = $1 AND v = $2) OR (u = $2 AND v = $1)", 2},
        {"UPDATE t SET a = ?3, b = ? WHERE c = ?1", "UPDATE t SET a = $3, b = $4 WHERE c = $1", 4},
        {"SELECT '?', \"a?\" FROM t WHERE x = ? AND y = 'it''s ?'",
         "SELECT '?', \"a?\" FROM t WHERE x = $1 AND y = 'it''s ?'", 1},
        {"INSERT INTO k (key, value) VALUES ('token_secret', ?)", "INSERT INTO k (key, value) VALUES ('token_secret', $1)", 1},
    };
    for (const Case& c : cases) {
        const auto sql = toPostgresPlaceholders(c.sqlite);
        EXPECT_EQ(sql.text, c.postgres) << c.sqlite;
        EXPECT_EQ(sql.parameters, c.parameters) << c.sqlite;
    }
}

TEST(StoreTarget, TextArraysQuoteEveryElementSoNoValueSplitsOrEndsOne) {
    struct Case {
        std::vector<std::string> items;
        const char* text;
    };
    const Case cases[] = {
        {{}, "{}"},
        {{"house"}, "{\"house\"}"},
        {{"a,b", "c}"}, "{\"a,b\",\"c}\"}"},
        {{"say \"hi\"", "back\\slash"}, "{\"say \\\"hi\\\"\",\"back\\\\slash\"}"},
        {{"NULL", ""}, "{\"NULL\",\"\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(postgresTextArray(c.items), c.text);
}

}  // namespace
