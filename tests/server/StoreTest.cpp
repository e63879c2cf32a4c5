// The SQLite layer: schema, transactions, statements.

#include "server/store/Database.h"
#include "server/store/Schema.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace server {
namespace {

// Gives column 0 of the first row, or -1 when the query yields no row, so a missing row cannot
// pass for a balance or count of 0.
std::int64_t count(Database& db, const char* sql) {
    Statement row = db.prepare(sql);
    return row.step() ? row.int64(0) : -1;
}

TEST(Database, OpensInWalModeWithForeignKeysAndOwnerOnlyFile) {
    test::TempDirectory folder;
    const auto path = folder.path() / "a.db";
    Database db(path);
    {
        Statement mode = db.prepare("PRAGMA journal_mode");
        ASSERT_TRUE(mode.step());
        EXPECT_EQ(mode.text(0), "wal");
    }
    EXPECT_EQ(count(db, "PRAGMA foreign_keys"), 1);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode; 0600 leaves reading and writing to the owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Schema, MigratesOnceAndRefusesANewerFile) {
    test::TempDirectory folder;
    const auto path = folder.path() / "a.db";
    {
        // This handle closes at the end of the block, so the refusal below rests on what the file
        // itself holds.
        Database db(path);
        migrate(db);
        EXPECT_EQ(schemaVersion(db), latestSchemaVersion());
        migrate(db);  // nothing left to do
        EXPECT_EQ(schemaVersion(db), latestSchemaVersion());
        db.execScript(("PRAGMA user_version = " + std::to_string(latestSchemaVersion() + 1)).c_str());
    }
    Database db(path);
    EXPECT_THROW(migrate(db), DatabaseError);
}

// A file left by every older build upgrades: its users keep their coins and what bots held
// goes to the house.
TEST(Schema, UpgradesAFileOfEveryEarlierVersion) {
    // Version 0 is a file with no migration applied. A folder for each pass keeps one version's
    // file from being reopened by the next.
    for (int version = 0; version < latestSchemaVersion(); ++version) {
        test::TempDirectory folder;
        const auto path = folder.path() / "a.db";
        {
            Database db(path);
            migrateTo(db, version);
            ASSERT_EQ(schemaVersion(db), version);
            // Rows go in from version 1 on; for version 0 only the upgrade and the resulting
            // version number are checked.
            if (version >= 1) {
                db.execScript(
                    "INSERT INTO users (id, username, display_name, platform, balance, created_at, updated_at) "
                    "VALUES ('u1', 'u1', 'U', 'device', 1234, 0, 0), ('bot-1', 'bot-1', 'B', 'bot', 700, 0, 0)");
            }
        }
        Database db(path);
        ASSERT_NO_THROW(migrate(db)) << "from version " << version;
        EXPECT_EQ(schemaVersion(db), latestSchemaVersion()) << version;
        if (version >= 1) {
            EXPECT_EQ(count(db, "SELECT balance FROM users WHERE id = 'u1'"), 1234) << version;
            // The bot's row has to survive emptied: had it been deleted, count() would give -1,
            // not 0.
            EXPECT_EQ(count(db, "SELECT balance FROM users WHERE id = 'bot-1'"), 0) << version;
            // The 700 taken from bot-1 arrives here, making 100000700.
            EXPECT_EQ(count(db, "SELECT balance FROM users WHERE id = 'house'"), 100000000 + 700) << version;
        }
    }
}

class TransactionTest : public ::testing::Test {
protected:
    // UNIQUE lets a test provoke a constraint failure by inserting the same value twice.
    void SetUp() override { db.execScript("CREATE TABLE t (v INTEGER NOT NULL UNIQUE)"); }
    void insert(int v) { db.prepare("INSERT INTO t (v) VALUES (?)").bind(1, v).run(); }
    std::int64_t rows() { return count(db, "SELECT COUNT(*) FROM t"); }

    // Declared before db: members are destroyed in reverse order, so the database closes before
    // its folder goes.
    test::TempDirectory folder;
    Database db{folder.path() / "t.db"};
};

TEST_F(TransactionTest, RollsBackUnlessCommitted) {
    {
        Database::Transaction transaction(db);
        insert(1);
    }
    EXPECT_EQ(rows(), 0);
    {
        Database::Transaction transaction(db);
        insert(1);
        transaction.commit();
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(TransactionTest, ANestedOneUndoesOnlyItsOwnWork) {
    Database::Transaction outer(db);
    insert(1);
    {
        // Ends without commit(), so its 2 must go while the 1 of the still open outer transaction
        // stays.
        Database::Transaction inner(db);
        insert(2);
    }
    {
        Database::Transaction inner(db);
        insert(3);
        inner.commit();
    }
    outer.commit();
    // 1 + 3 = 4. A 2 that stayed would give 6, and a lost 3 would give 1.
    EXPECT_EQ(count(db, "SELECT SUM(v) FROM t"), 4);
}

TEST_F(TransactionTest, AConstraintFailureIsReportedAndLeavesTheStatementReusable) {
    insert(1);
    try {
        insert(1);
        FAIL() << "a duplicate went in";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.isConstraint());
    }
    // The same SQL text runs again after its failure. The refused duplicate adds nothing, so 1 and
    // 2 make two rows.
    insert(2);
    EXPECT_EQ(rows(), 2);
}

TEST_F(TransactionTest, TextIsBoundNeverSpliced) {
    db.execScript("CREATE TABLE names (n TEXT)");
    // Joined into the INSERT, the quote would end the literal and the rest would run as SQL;
    // bound, it is stored as plain text.
    const std::string hostile = "x'); DROP TABLE t; --";
    db.prepare("INSERT INTO names (n) VALUES (?)").bind(1, hostile).run();
    Statement row = db.prepare("SELECT n FROM names");
    ASSERT_TRUE(row.step());
    EXPECT_EQ(row.text(0), hostile);
    EXPECT_EQ(rows(), 0);  // t is still there
}

TEST_F(TransactionTest, AHalfReadStatementIsResetWhenItsHandleGoes) {
    insert(1);
    insert(2);
    {
        Statement all = db.prepare("SELECT v FROM t");
        ASSERT_TRUE(all.step());
    }
    // The first handle stopped after one of two rows. A statement carrying on from there would
    // show only one more, so seeing 2 proves a fresh start.
    Statement again = db.prepare("SELECT v FROM t");
    int seen = 0;
    while (again.step()) ++seen;
    EXPECT_EQ(seen, 2);
}

}  // namespace
}  // namespace server
