// The SQLite ledger: all-or-nothing moves, crash recovery, pointing it at another accounts
// table, and reward grants.
#include "GameTestSupport.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace gametest {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory, named by process id and test name, so test processes running
// side by side don't share a file. Two of these in one test would collide: the second constructor
// would wipe the first one's database.
class TempDb {
public:
    TempDb() {
        // GoogleTest returns null here when no test is running, so a TempDb has to be created
        // inside a test body, not as a global.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("zembrik-ledger-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what an earlier run with the same process id may have left. A missing directory
        // is no error for remove_all.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Removing the whole directory also takes the side files SQLite keeps next to the database.
    // Tests declare the TempDb before the ledger, so the ledger is destroyed first and the files
    // are closed by then.
    ~TempDb() { fs::remove_all(dir_); }
    fs::path path() const { return dir_ / "backend.sqlite"; }

private:
    fs::path dir_;
};

// One move tried against the fixed state the test sets up. Each entry is an account, the change of
// its balance and the change of its stake at the table, so {"a", -700, 700} turns 700 coins of
// balance into stake.
struct MoveCase {
    std::string name;
    std::vector<LedgerEntry> entries;
    bool accepted;
};

// Test names and failure messages show the case by its name.
inline void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class LedgerMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(LedgerMove, IsAllOrNothing) {
    SqliteLedger ledger(":memory:");
    ASSERT_TRUE(ledger.openAccount("a", 1000));
    ASSERT_TRUE(ledger.openAccount("b", 1000));
    // Gives every case the same start: a holds 700 with 300 staked, b holds 800 with 200 staked.
    // The limits in the case list are measured from these four numbers.
    ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"a", -300, 300}, {"b", -200, 200}}));
    const Coins total = ledger.totalCoins();
    // Dereferencing the balances is fine because both accounts were opened above; an unknown
    // account would give an empty optional.
    const auto state = [&] {
        return std::vector<Coins>{*ledger.balance("a"), *ledger.balance("b"), ledger.stake("t", "a"), ledger.stake("t", "b")};
    };
    const auto before = state();
    EXPECT_EQ(ledger.move("t", GetParam().entries), GetParam().accepted);
    // The four values are compared just for refused moves. An accepted move changes them, and for
    // it the total below is the check.
    if (!GetParam().accepted) {
        EXPECT_EQ(state(), before) << "a refused move left a trace";
    }
    // The total counts balances and stakes together, so it has to stay at 2000 whether the move
    // was accepted or refused.
    EXPECT_EQ(ledger.totalCoins(), total);
}

// Several cases sit right at a limit: a can stake exactly 700 but not 701, and give up exactly 300
// of stake but not 301. The case names double as test names, so they must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerMove,
    ::testing::Values(MoveCase{"BetWithinTheBalance", {{"a", -700, 700}}, true},
                      MoveCase{"StakeMovesBetweenPlayers", {{"a", 0, -300}, {"b", 0, 300}}, true},
                      MoveCase{"PaidOutAndReturned", {{"a", 0, -100}, {"b", 300, -200}}, true},
                      MoveCase{"Overdraft", {{"a", -701, 701}}, false},
                      MoveCase{"StakeBelowZero", {{"a", 0, -301}, {"b", 0, 301}}, false},
                      MoveCase{"SecondEntryFailsFirstIsUndone", {{"a", -100, 100}, {"b", -5000, 5000}}, false},
                      MoveCase{"CoinsFromNowhere", {{"a", 100, 0}}, false},
                      MoveCase{"CoinsIntoNowhere", {{"a", -100, 50}}, false},
                      MoveCase{"NoSuchAccount", {{"ghost", 0, 100}, {"a", 0, -100}}, false}),
    [](const auto& param) { return param.param.name; });

TEST(LedgerRecovery, StakesLeftByACrashGoBackToTheirOwners) {
    TempDb db;
    {
        // The inner scope closes this connection before the fork, because an open SQLite
        // connection must not be carried into a child process.
        SqliteLedger ledger(db.path());
        for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(ledger.openAccount(id, 50000));
    }
    // A child process plays the start of a round and dies without closing anything.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A failed gtest assertion in the child would be recorded in the child's copy of memory and
    // lost, so the result travels back as the exit code. Leaving through _exit skips destructors
    // and exit handlers, which makes the end as abrupt as a crash.
    if (child == 0) {
        auto* ledger = new SqliteLedger(db.path());  // never destroyed: the process just ends
        Table::Config config;
        config.id = "crash-table";
        config.lobbyCode = 111111;
        auto* table = new Table(config, *ledger);
        for (const char* id : {"a", "b", "c"}) table->join(GameTime(0), human(id));
        for (const char* id : {"a", "b", "c"}) table->ready(GameTime(0), id);
        // Three seconds after all are ready the round starts and betting opens.
        table->advance(GameTime(3000));
        // The bets follow the turn order, b before c. If b is refused, c is not tried and the
        // child exits with 1.
        const bool ok = table->bet(GameTime(3000), "b", "bet", 700).ok() &&
                        table->bet(GameTime(3000), "c", "bet", 1500).ok();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting first makes sure the child is gone, along with its file locks, before the database
    // is opened again.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    SqliteLedger ledger(db.path());
    // 50000 less the bet of 700, so the bet was on disk before the process died.
    EXPECT_EQ(*ledger.balance("b"), 49300);
    EXPECT_EQ(ledger.stake("crash-table", "c"), 1500);
    EXPECT_EQ(ledger.totalCoins(), 150000);
    // 700 from b plus 1500 from c. The return value is the sum given back.
    EXPECT_EQ(ledger.recoverStakes(), 2200);
    for (const char* id : {"a", "b", "c"}) {
        EXPECT_EQ(*ledger.balance(id), 50000) << id;
        EXPECT_EQ(ledger.stake("crash-table", id), 0) << id;
    }
    EXPECT_EQ(ledger.recoverStakes(), 0) << "recovery runs once";
}

TEST(LedgerRecovery, ALedgerDroppedInTheMiddleOfARoundLosesNothing) {
    TempDb db;
    {
        auto ledger = std::make_unique<SqliteLedger>(db.path());
        for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(ledger->openAccount(id, 50000));
        Table::Config config;
        config.id = "t1";
        auto table = std::make_unique<Table>(config, *ledger);
        for (const char* id : {"a", "b", "c"}) table->join(GameTime(0), human(id));
        for (const char* id : {"a", "b", "c"}) table->ready(GameTime(0), id);
        table->advance(GameTime(3000));
        ASSERT_TRUE(table->bet(GameTime(3000), "b", "bet", 500).ok());
        ASSERT_TRUE(table->bet(GameTime(3000), "c", "bet", 1000).ok());
        ASSERT_TRUE(table->bet(GameTime(3000), "a", "withdraw", 0).ok());
        ASSERT_TRUE(table->offer(GameTime(3000), "c", 200).ok());
        ASSERT_TRUE(table->roundInProgress());
        // Gone without ending the round: the table first, then the ledger.
        table.reset();
        // The table was built on a reference to this ledger, so it has to go before the ledger
        // does.
        ledger.reset();
    }
    SqliteLedger reopened(db.path());
    // Destroying the table settled nothing: the stake is still in the file until recoverStakes is
    // called.
    EXPECT_EQ(reopened.stake("t1", "c"), 1000);
    // 500 from b plus 1000 from c. The withdrawal and the offer of 200 added nothing to the
    // stakes.
    EXPECT_EQ(reopened.recoverStakes(), 1500);
    for (const char* id : {"a", "b", "c"}) EXPECT_EQ(*reopened.balance(id), 50000) << id;
    EXPECT_EQ(reopened.totalCoins(), 150000);
}

TEST(LedgerFile, UsesWriteAheadLogging) {
    TempDb db;
    // This needs a real file, since an in-memory database can't use write-ahead logging.
    SqliteLedger ledger(db.path());
    sqlite3* raw = nullptr;
    // A second, independent connection sees the mode because WAL is stored in the database file
    // itself.
    ASSERT_EQ(sqlite3_open(db.path().c_str(), &raw), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement, so it is compared before the statement is finalized.
    // Finalizing also has to come before sqlite3_close, which refuses while statements are open.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
}

// The server's own users table, with more columns than the ledger knows.
TEST(LedgerAccounts, WorksOnAnAccountsTableOfTheServer) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE users (id TEXT PRIMARY KEY, display_name TEXT NOT NULL DEFAULT 'Guest', "
                           "balance INTEGER NOT NULL DEFAULT 50000 CHECK (balance >= 0));"
                           "INSERT INTO users (id) VALUES ('u1'), ('u2');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        // The ledger works on the handle the test opened. The inner scope ends its life before the
        // test closes that handle.
        SqliteLedger ledger(raw, AccountTable{"users", "id", "balance", false});
        EXPECT_EQ(ledger.balance("u1"), 50000);
        ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"u1", -800, 800}}));
        EXPECT_EQ(ledger.balance("u1"), 49200);
        EXPECT_TRUE(ledger.openAccount("bot-1", 50000));  // the other columns have defaults here
        // 49200 and a stake of 800 for u1, plus 50000 each for u2 and bot-1.
        EXPECT_EQ(ledger.totalCoins(), 150000);
        // Inside the server's own transaction the ledger nests; the server's rollback takes it back.
        ASSERT_EQ(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
        // SQLite rejects a BEGIN inside an open transaction, so this move can't succeed by
        // starting a transaction that way.
        ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"u2", -100, 100}}));
        ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(ledger.balance("u2"), 50000);
    }
    sqlite3_close(raw);
}

// Table and column names can't be bound as SQL parameters, so the constructor checks them and
// throws. The cases cover a semicolon, a space, an empty name, a quote and a leading digit.
TEST(LedgerAccounts, RefusesNamesThatAreNotPlainIdentifiers) {
    for (const AccountTable& bad : {AccountTable{"users; DROP TABLE x", "id", "balance"},
                                    AccountTable{"users", "i d", "balance"}, AccountTable{"users", "id", ""},
                                    AccountTable{"users", "id", "bal\"ance"}, AccountTable{"1users", "id", "balance"}}) {
        // The message leaves out the id column, so a failure of the "i d" case prints as
        // users.balance.
        EXPECT_THROW(SqliteLedger(":memory:", bad), std::invalid_argument) << bad.table << "." << bad.balanceColumn;
    }
}

TEST(LedgerRewards, AGrantAndItsStateAreOneTransaction) {
    SqliteLedger ledger(":memory:");
    ASSERT_TRUE(ledger.openAccount("a", 100));
    const RewardState next{2, 123456, 3, 19000};
    ASSERT_TRUE(ledger.grantReward("a", 1000, next));
    EXPECT_EQ(ledger.balance("a"), 1100);
    EXPECT_EQ(ledger.rewardState("a"), next);
    // An unknown account refuses the grant as a whole, and the next line checks that its state was
    // not written on its own.
    EXPECT_FALSE(ledger.grantReward("ghost", 1000, next));
    EXPECT_FALSE(ledger.rewardState("ghost").has_value()) << "no state without its grant";
    // A negative amount is refused too, so a grant can't be used to take coins away.
    EXPECT_FALSE(ledger.grantReward("a", -5, next));
    EXPECT_EQ(ledger.balance("a"), 1100);
}

}  // namespace
}  // namespace gametest
