// The store on a PostgreSQL server: a lost connection is opened again without losing or
// doubling a write, a transaction it broke lands nothing, and text PostgreSQL cannot hold is
// refused rather than cut. Runs only on the test server (ctest -L store-postgres).
#include "tests/server/game/GameTestSupport.h"

#include "server/store/MoneyStores.h"

#include <chrono>
#include <thread>

namespace gametest {
namespace {

using server::Database;
using server::DatabaseError;
using server::LedgerWrite;
using server::moneyStoreOpener;
using server::MoneyWriter;
using server::SqliteLedger;
using server::Statement;
using server::test::kScratchAccounts;
using server::test::ScratchFolder;
using server::test::balanceInFile;
using server::test::pay;
using server::test::TwoAccounts;
using server::testing::ScratchStore;

// Ends every other session on the test's database, as a restarted or failed-over server would.
void dropOtherConnections(const std::filesystem::path& target) {
    // Leaves its own session out, or the query would cut itself off, and keeps to the current
    // database, so sessions on other databases of the server go on. The cut connections learn of
    // it when they are next used.
    Database killer(target);
    killer.prepare(
              "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
              "WHERE datname = current_database() AND pid <> pg_backend_pid()")
        .run();
}

// flush() answers false while the store fails; the writer goes on trying. Bounded by a deadline,
// as a test against a real server is.
bool flushedWithin(MoneyWriter& writer, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    // The deadline is looked at only after a failed flush, so there is at least one try, and the
    // call can overrun by the length of a flush and one sleep.
    while (!writer.flush()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Inheriting TwoAccounts gives each test its own folder, database and accounts a and b, made
// before SetUp runs. A fatal failure in SetUp keeps the test body from running.
class OnPostgres : public ::testing::Test, protected TwoAccounts {
protected:
    void SetUp() override {
        ASSERT_TRUE(ScratchStore::postgresSocketFolder())
            << "these tests need the test PostgreSQL server: run them through ctest -L store-postgres";
        // TwoAccounts ignores what openAccount returns, so this confirms that a's account exists
        // and that a second connection can see it.
        ASSERT_EQ(balanceInFile(folder.file(), "a"), 1000);
    }
};

// Ends at a = 1000 - 3 * 100 + 1 = 701 and b = 1000 + 3 * 100 - 1 = 1299 after 3 * 10 + 1 = 31
// writes. A write lost or applied twice on reconnecting would shift these sums.
TEST_F(OnPostgres, TheWriterReconnectsAfterItsConnectionIsCutAndWritesEachMoveOnce) {
    MoneyWriter writer(moneyStoreOpener(folder.file(), kScratchAccounts), {});
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10; ++i) writer.submit(pay("a", "b", 10));
        ASSERT_TRUE(flushedWithin(writer, std::chrono::seconds(10))) << writer.lastError();
        // Cut after the flush, so the next round's first commit starts on a dead connection; the
        // single payment after the loop covers the third cut.
        dropOtherConnections(folder.file());
    }
    writer.submit(pay("b", "a", 1));
    ASSERT_TRUE(flushedWithin(writer, std::chrono::seconds(10))) << writer.lastError();
    EXPECT_EQ(writer.committed(), 31u);
    EXPECT_EQ(balanceInFile(folder.file(), "a"), 701);
    EXPECT_EQ(balanceInFile(folder.file(), "b"), 1299);
}

TEST_F(OnPostgres, ABatchFoldsIntoItsEndAndAccountNamesSurviveTheArrays) {
    // Each name holds something with a meaning in PostgreSQL's array syntax: the separator, the
    // quote, the escape character, the bare word for a null element, and the braces. Unquoted,
    // they would split, vanish or become another value.
    const std::vector<std::string> odd = {"a,b", "q\"x", "back\\slash", "NULL", "{}"};
    {
        SqliteLedger ledger(db, kScratchAccounts);
        for (const auto& id : odd) ASSERT_TRUE(ledger.openAccount(id, 100)) << id;
    }
    MoneyWriter writer(moneyStoreOpener(folder.file(), kScratchAccounts), {});
    // Submitted with false: the test counts on these 5 + 5 + 3 = 13 writes still waiting at the
    // flush, so that they go into one commit.
    for (const auto& id : odd) writer.submit(pay("a", id, 10), false);
    // Needs the payment before it: 100 + 10 = 110. Folded together, each account's change is 10 -
    // 110 = -100, which ends at exactly zero.
    for (const auto& id : odd) writer.submit(pay(id, "b", 110), false);  // all it holds by then
    LedgerWrite bet;
    bet.tableId = "t";
    bet.balances = {{"a", -50}};
    bet.stakes = {{"a", 50}};
    writer.submit(bet, false);
    LedgerWrite back;
    back.tableId = "t";
    back.balances = {{"a", 50}};
    back.stakes = {{"a", 0}};
    writer.submit(back, false);
    // Bet, return, bet again: the deltas fold to -50 and the last stake, 50, wins over the 0 in
    // between.
    writer.submit(bet, false);
    ASSERT_TRUE(flushedWithin(writer, std::chrono::seconds(10))) << writer.lastError();
    EXPECT_EQ(writer.commits(), 1u) << "everything waited together";
    Database fresh(folder.file());
    for (const auto& id : odd) EXPECT_EQ(balanceInFile(folder.file(), id), 0) << id;
    EXPECT_EQ(balanceInFile(folder.file(), "a"), 1000 - 10 * 5 - 50);
    EXPECT_EQ(balanceInFile(folder.file(), "b"), 1000 + 110 * 5);
    Statement stake = fresh.prepare("SELECT amount FROM game_stakes WHERE table_id = 't' AND user_id = 'a'");
    ASSERT_TRUE(stake.step());
    EXPECT_EQ(stake.int64(0), 50);
}

TEST_F(OnPostgres, ATransactionTheLostConnectionBrokeLandsNothingAndTheConnectionComesBack) {
    Database mine(folder.file());
    {
        Database::Transaction transaction(mine);
        mine.prepare("INSERT INTO balances (user_id, balance) VALUES (?1, ?2)").bind(1, "c").bind(2, 5).run();
        // The row for c was inserted but not committed, so the server discards it with the
        // session.
        dropOtherConnections(folder.file());
        // Must throw rather than reconnect and run: on a new session the insert of d would stand
        // alone, without c and outside the transaction.
        EXPECT_THROW(mine.prepare("INSERT INTO balances (user_id, balance) VALUES (?1, ?2)").bind(1, "d").bind(2, 5).run(),
                     DatabaseError);
        // Not in autocommit on a new connection: still refused until the rollback.
        EXPECT_THROW(mine.prepare("UPDATE balances SET balance = 0 WHERE user_id = ?1").bind(1, "a").run(), DatabaseError);
        // The broken transaction still counts as open until the Transaction object goes out of
        // scope and rolls back.
        EXPECT_TRUE(mine.inTransaction());
    }
    EXPECT_FALSE(mine.inTransaction());
    EXPECT_EQ(balanceInFile(folder.file(), "c"), std::nullopt);
    EXPECT_EQ(balanceInFile(folder.file(), "d"), std::nullopt);
    EXPECT_EQ(balanceInFile(folder.file(), "a"), 1000);
}

TEST_F(OnPostgres, OneConnectionPerRoleAndDatabaseEvenAcrossAReconnect) {
    using server::StoreRole;
    using std::chrono::milliseconds;
    // Held by pointer so that the connection can be closed in the middle of the test while the
    // others stay open.
    auto first = std::make_unique<Database>(folder.file());
    first->holdRole(StoreRole::Loop, milliseconds(0));
    Database second(folder.file());
    // A wait of zero makes a taken role fail at once instead of waiting for it to come free.
    EXPECT_THROW(second.holdRole(StoreRole::Loop, milliseconds(0)), DatabaseError) << "a second backend process";
    EXPECT_NO_THROW(second.holdRole(StoreRole::MoneyWriter, milliseconds(0))) << "the other role is free";
    first.reset();
    Database third(folder.file());
    // Given time to wait, because the server may notice that the first connection closed a little
    // after the client did.
    EXPECT_NO_THROW(third.holdRole(StoreRole::Loop, std::chrono::seconds(5))) << "the first one has gone";

    dropOtherConnections(folder.file());
    EXPECT_THROW(third.prepare("SELECT 1").run(), DatabaseError) << "the cut is seen once";
    third.prepare("SELECT 1").run();  // reconnected, and the role taken again first
    Database fourth(folder.file());
    // Refused only if the third connection really holds the role again after its reconnect; what
    // it held before ended with the old session.
    EXPECT_THROW(fourth.holdRole(StoreRole::Loop, milliseconds(0)), DatabaseError);
}

TEST_F(OnPostgres, BrokenConstraintsAndUnstorableTextAreRefused) {
    // Caught by hand rather than with EXPECT_THROW, so that the error can be asked whether it is a
    // constraint failure.
    try {
        db.prepare("INSERT INTO balances (user_id, balance) VALUES (?1, ?2)").bind(1, "a").bind(2, 1).run();
        ADD_FAILURE() << "a second row for a";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.isConstraint()) << error.what();
    }
    // The explicit length of 3 keeps the NUL and the f in the string; without it the literal would
    // end at e and be a valid name.
    EXPECT_THROW(
        db.prepare("INSERT INTO balances (user_id, balance) VALUES (?1, ?2)").bind(1, std::string("e\0f", 3)).bind(2, 1).run(),
        DatabaseError);
    EXPECT_EQ(balanceInFile(folder.file(), "e"), std::nullopt) << "not cut at the NUL";
    // After both refusals the connection still works, inside a transaction too.
    Database::Transaction transaction(db);
    db.prepare("UPDATE balances SET balance = balance + 1 WHERE user_id = ?1").bind(1, "a").run();
    EXPECT_EQ(db.changes(), 1);
    transaction.commit();
    EXPECT_EQ(balanceInFile(folder.file(), "a"), 1001);
}

}  // namespace
}  // namespace gametest
