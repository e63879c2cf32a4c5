// The server binary's database while it runs: an outside program that opens it read-write, as
// the sqlite3 shell and Python's default connect do, takes none of the server's locks, so it
// cannot checkpoint and delete the live WAL, and a kill after it loses nothing.

#include "server/testing/ProtocolClient.h"
#include "server/testing/ServerProcess.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

namespace server::test {
namespace {

using testing::ProtocolClient;
using testing::ServerProcess;

// What `sqlite3 FILE 'select count(*) from users'` does: a read-write connection, one query, close.
std::int64_t countUsersReadWrite(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::int64_t count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM users", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            count = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return count;
}

ProtocolClient::Options on(const ServerProcess& server) {
    ProtocolClient::Options options;
    options.port = server.port();
    return options;
}

TEST(LiveDatabase, AnOutsideReadWriteConnectionLeavesEveryLaterWriteToSurviveAKill) {
    TempDirectory folder;
    const auto database = folder.path() / "live.db";
    std::vector<std::string> users;
    {
        ServerProcess server(database);
        ASSERT_GE(countUsersReadWrite(database), 0) << "the outside program reads the live file";
        for (int i = 0; i < 5; ++i) {
            ProtocolClient client(on(server));
            ASSERT_TRUE(client.authenticate("live-device-" + std::to_string(i)).ok());
            ASSERT_TRUE(client.created());
            users.push_back(client.userId());
        }
        struct stat wal {};
        const bool walThere = stat((database.string() + "-wal").c_str(), &wal) == 0;
        EXPECT_TRUE(walThere) << "the WAL the server writes is still there";
        if (walThere) {
            EXPECT_EQ(wal.st_mode & 0777, 0600u) << "and it is the owner's alone, as the database is";
        }
        server.kill();
    }
    ServerProcess again(database);
    for (int i = 0; i < 5; ++i) {
        ProtocolClient client(on(again));
        ASSERT_TRUE(client.authenticate("live-device-" + std::to_string(i)).ok());
        EXPECT_FALSE(client.created()) << "account " << i << " was lost";
        EXPECT_EQ(client.userId(), users[static_cast<std::size_t>(i)]);
    }
}

}  // namespace
}  // namespace server::test
