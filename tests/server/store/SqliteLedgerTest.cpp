// The SQLite ledger: all-or-nothing moves, crash recovery, the server's users table, a file of
// the days when the ledger made its own tables, and reward grants.
#include "tests/server/game/GameTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

namespace gametest {
namespace {

using server::AccountTable;
using server::Database;
using server::SqliteLedger;
using server::Statement;
using server::test::kScratchAccounts;
using server::test::ScratchDatabase;
using server::test::ScratchFolder;
using server::test::WriterScratchLedger;

// One move tried from a fixed position. An entry gives a user, the change to the balance and the
// change to the stake.
struct MoveCase {
    std::string name;
    std::vector<LedgerEntry> entries;
    bool accepted;
};

// Test names and failure messages show the case by its name.
inline void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class LedgerMove : public ::testing::TestWithParam<MoveCase> {};

// The opening move leaves a with 700 and a stake of 300, b with 800 and a stake of 200, 2000 coins
// in all. The cases' limits are set against these numbers.
template <typename AnyLedger>
void checkAllOrNothing(const MoveCase& c) {
    AnyLedger ledger;
    ASSERT_TRUE(ledger.openAccount("a", 1000));
    ASSERT_TRUE(ledger.openAccount("b", 1000));
    ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"a", -300, 300}, {"b", -200, 200}}));
    const Coins total = ledger.totalCoins();
    // Dereferences the balances without a check, which holds because both accounts were opened
    // above.
    const auto state = [&] {
        return std::vector<Coins>{*ledger.balance("a"), *ledger.balance("b"), ledger.stake("t", "a"), ledger.stake("t", "b")};
    };
    const auto before = state();
    EXPECT_EQ(ledger.move("t", c.entries), c.accepted);
    if (!c.accepted) {
        EXPECT_EQ(state(), before) << "a refused move left a trace";
    }
    // Checked for accepted moves too: coins may change place between balances and stakes, but
    // their sum stays.
    EXPECT_EQ(ledger.totalCoins(), total);
}

TEST_P(LedgerMove, IsAllOrNothing) { checkAllOrNothing<ScratchLedger>(GetParam()); }
// Runs the same cases on a ledger that writes through a MoneyWriter, so both ways of writing have
// to accept and refuse alike.
TEST_P(LedgerMove, IsAllOrNothingThroughTheMoneyWriter) { checkAllOrNothing<WriterScratchLedger>(GetParam()); }

// Cases sit on both sides of a limit: a can stake 700 but not 701, and give up a stake of 300 but
// not 301. The changes of a move must sum to zero, as in -100 + 300 - 200; the two Nowhere cases
// sum to 100 and -50. In SecondEntryFailsFirstIsUndone the sum is zero and a's entry is fine
// alone, so b's overdraft has to undo it.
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

// By number or by text, the same answers, in both ways of writing; asking about ids without an
// account, in any way, gives out no number.
template <typename AnyLedger>
void checkNumbersAndText() {
    AnyLedger ledger;
    ASSERT_TRUE(ledger.openAccount("a", 1000));
    ASSERT_TRUE(ledger.openAccount("b", 1000));
    const auto a = ledger.keyOf("a");
    const auto b = ledger.keyOf("b");
    EXPECT_NE(a, b);
    // Asking again must return the same number, since callers may keep it and pass it in later
    // entries.
    EXPECT_EQ(ledger.keyOf("a"), a);
    // Entries with their numbers, and one without.
    ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"a", -300, 300, a}, {"b", -200, 200}}));
    ASSERT_TRUE(ledger.move("u", std::vector<LedgerEntry>{{"a", -50, 50, a}}));
    EXPECT_EQ(ledger.balance(a), ledger.balance("a"));
    // 1000 - 300 at table t - 50 at table u; both moves were booked on one account, whichever way
    // it was named.
    EXPECT_EQ(ledger.balance(a), Coins(650));
    EXPECT_EQ(ledger.stake("t", a), 300);
    EXPECT_EQ(ledger.stake("u", a), 50);
    EXPECT_EQ(ledger.stake("t", b), ledger.stake("t", "b"));
    // A known user without a stake at this table reads as 0, not as an error.
    EXPECT_EQ(ledger.stake("u", b), 0);
    ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"a", 300, -300, a}}));
    EXPECT_EQ(ledger.stake("t", a), 0) << "a stake gone is none";
    EXPECT_EQ(ledger.stake("u", a), 50) << "the other table's stake stays";

    EXPECT_FALSE(ledger.balance("nobody"));
    EXPECT_EQ(ledger.stake("t", "nobody"), 0);
    EXPECT_FALSE(ledger.rewardState("nobody"));
    // Asked last on purpose: had one of the lookups above registered the id, findKey would now
    // find a number.
    EXPECT_EQ(ledger.findKey("nobody"), server::kNoUser);
}

TEST(LedgerKeys, NumbersAndTextGiveTheSameAnswers) { checkNumbersAndText<ScratchLedger>(); }
TEST(LedgerKeys, NumbersAndTextGiveTheSameAnswersThroughTheMoneyWriter) { checkNumbersAndText<WriterScratchLedger>(); }

TEST(LedgerRecovery, StakesLeftByACrashGoBackToTheirOwners) {
    ScratchFolder folder;
    {
        // The block closes the database before the fork, because a SQLite connection must not be
        // carried into a child process.
        ScratchDatabase db(folder.file());
        SqliteLedger ledger(db, kScratchAccounts);
        for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(ledger.openAccount(id, 50000));
    }
    // A child process plays the start of a round and dies without closing anything.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Never destroyed: the process just ends.
        auto* db = new ScratchDatabase(folder.file());
        auto* ledger = new SqliteLedger(*db, kScratchAccounts);
        Table::Config config;
        config.id = "crash-table";
        config.lobbyCode = 111111;
        auto* table = new Table(config, *ledger);
        for (const char* id : {"a", "b", "c"}) table->join(GameTime(0), human(id));
        for (const char* id : {"a", "b", "c"}) table->ready(GameTime(0), id);
        // Joining and getting ready at time 0 and then advancing to 3000 brings the table to where
        // it takes the bets below.
        table->advance(GameTime(3000));
        // The result travels to the parent as the exit status. _exit skips destructors and exit
        // handlers, so nothing gets a chance to settle the round or close the database.
        const bool ok = table->bet(GameTime(3000), "b", "bet", 700).ok() &&
                        table->bet(GameTime(3000), "c", "bet", 1500).ok();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    // The parent opens the file only once the child is gone, so it reads what a dead process left
    // and not a round still running.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 means both bets were taken; without them there would be no stakes to recover and
    // the checks below would prove nothing.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    ScratchDatabase db(folder.file());
    SqliteLedger ledger(db, kScratchAccounts);
    EXPECT_EQ(*ledger.balance("b"), 49300);
    EXPECT_EQ(ledger.stake("crash-table", "c"), 1500);
    // The total counts stakes as well as balances, so it is 3 * 50000 even before recovery.
    EXPECT_EQ(ledger.totalCoins(), 150000);
    // Returns the coins it sent home, 700 from b and 1500 from c. Recovery zeroes the stakes too,
    // so running it a second time finds nothing to pay.
    EXPECT_EQ(ledger.recoverStakes(), 2200);
    for (const char* id : {"a", "b", "c"}) {
        EXPECT_EQ(*ledger.balance(id), 50000) << id;
        EXPECT_EQ(ledger.stake("crash-table", id), 0) << id;
    }
    EXPECT_EQ(ledger.recoverStakes(), 0) << "recovery runs once";
}

TEST(LedgerRecovery, ALedgerDroppedInTheMiddleOfARoundLosesNothing) {
    ScratchFolder folder;
    {
        // Pointers let the test choose when each part goes. The table refers to the ledger and the
        // ledger to the database, so they have to be dropped in that order.
        auto db = std::make_unique<ScratchDatabase>(folder.file());
        auto ledger = std::make_unique<SqliteLedger>(*db, kScratchAccounts);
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
        // The offer leaves c's stake at 1000, so recovery below returns 500 + 1000 = 1500.
        ASSERT_TRUE(table->offer(GameTime(3000), "c", 200).ok());
        // Makes sure the round is still open; a finished one would already have settled its
        // stakes.
        ASSERT_TRUE(table->roundInProgress());
        // Gone without ending the round: the table first, then the ledger.
        table.reset();
        ledger.reset();
        db.reset();
    }
    ScratchDatabase db(folder.file());
    SqliteLedger reopened(db, kScratchAccounts);
    EXPECT_EQ(reopened.stake("t1", "c"), 1000);
    EXPECT_EQ(reopened.recoverStakes(), 1500);
    for (const char* id : {"a", "b", "c"}) EXPECT_EQ(*reopened.balance(id), 50000) << id;
    EXPECT_EQ(reopened.totalCoins(), 150000);
}

TEST(LedgerFile, UsesWriteAheadLogging) {
    ScratchFolder folder;
    ScratchDatabase db(folder.file());
    SqliteLedger ledger(db, kScratchAccounts);
    Statement mode = db.prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.text(0), "wal");
}

// One bound value fills id, username and display_name. No balance is given, so the user starts
// with the column's default, which the tests expect to be 50000.
void addUser(Database& db, const char* id) {
    db.prepare("INSERT INTO users (id, username, display_name, created_at, updated_at) VALUES (?1, ?1, ?1, 0, 0)")
        .bind(1, id)
        .run();
}

// The server's own users table, with more columns than the ledger knows.
TEST(LedgerAccounts, WorksOnTheUsersTableOfTheSchema) {
    ScratchFolder folder;
    ScratchDatabase db(folder.file());
    for (const char* id : {"u1", "u2"}) addUser(db, id);
    // Without an AccountTable argument the ledger works on the schema's users table.
    SqliteLedger ledger(db);
    EXPECT_EQ(ledger.balance("u1"), 50000);
    ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"u1", -800, 800}}));
    EXPECT_EQ(ledger.balance("u1"), 49200);
    // The schema brings an account named house that this test did not add, so its balance is
    // counted apart. The two users make up 100000, with u1's 800 at stake included.
    EXPECT_EQ(ledger.totalCoins(), *ledger.balance("house") + 100000);
    // Inside the server's own transaction the ledger nests; the server's rollback takes it back.
    db.execScript("BEGIN");
    // The move succeeds inside the open transaction but must not commit it, or the ROLLBACK after
    // it would have nothing left to undo.
    ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"u2", -100, 100}}));
    db.execScript("ROLLBACK");
    EXPECT_EQ(ledger.balance("u2"), 50000);
}

TEST(LedgerAccounts, RefusesNamesThatAreNotPlainIdentifiers) {
    ScratchFolder folder;
    ScratchDatabase db(folder.file());
    // Table and column names cannot be bound as SQL parameters and have to go into the statement
    // text, so the constructor checks them. Each entry has one bad name: extra SQL, a space, an
    // empty name, a quote, and a leading digit.
    for (const AccountTable& bad : {AccountTable{"users; DROP TABLE x", "id", "balance"},
                                    AccountTable{"users", "i d", "balance"}, AccountTable{"users", "id", ""},
                                    AccountTable{"users", "id", "bal\"ance"}, AccountTable{"1users", "id", "balance"}}) {
        EXPECT_THROW(SqliteLedger(db, bad), std::invalid_argument) << bad.table << "." << bad.balanceColumn;
    }
}

// A file of version 2 whose ledger made game_stakes and reward_state itself (as migration 3 now
// does): it opens, takes the next migrations, and keeps every coin and reward clock.
TEST(LedgerFile, AFileWhoseLedgerMadeItsOwnTablesKeepsItsMoney) {
    ScratchFolder folder;
    const RewardState state{1, 777, 2, 19000};
    {
        // A plain Database, because ScratchDatabase would migrate to the latest version as soon as
        // it is built.
        Database db(folder.file());
        server::migrateTo(db, 3);
        addUser(db, "u1");
        SqliteLedger ledger(db);
        ASSERT_TRUE(ledger.move("t", std::vector<LedgerEntry>{{"u1", -300, 300}}));
        ASSERT_TRUE(ledger.grantReward("u1", 20, state));
        // Sets the recorded version back while the tables stay. The next open then runs migration
        // 3 over tables that already exist and hold money, and it must neither fail nor empty
        // them.
        db.execScript("PRAGMA user_version = 2");
    }
    // Building this runs the migrations from version 2 up to the latest.
    ScratchDatabase db(folder.file());
    EXPECT_EQ(server::schemaVersion(db), server::latestSchemaVersion());
    SqliteLedger ledger(db);
    // 50000 - 300 staked + 20 granted = 49720; with the stake still held, the user's share of the
    // total below is 50020.
    EXPECT_EQ(ledger.balance("u1"), 49720);
    EXPECT_EQ(ledger.stake("t", "u1"), 300);
    EXPECT_EQ(ledger.rewardState("u1"), state);
    EXPECT_EQ(ledger.totalCoins(), *ledger.balance("house") + 50020);
}

TEST(LedgerRewards, AGrantAndItsStateAreOneTransaction) {
    ScratchLedger ledger;
    ASSERT_TRUE(ledger.openAccount("a", 100));
    const RewardState next{2, 123456, 3, 19000};
    ASSERT_TRUE(ledger.grantReward("a", 1000, next));
    EXPECT_EQ(ledger.balance("a"), 1100);
    EXPECT_EQ(ledger.rewardState("a"), next);
    // No account means no grant, and the state that came with it must not be stored either.
    EXPECT_FALSE(ledger.grantReward("ghost", 1000, next));
    EXPECT_FALSE(ledger.rewardState("ghost").has_value()) << "no state without its grant";
    // A negative grant is refused, so a reward cannot take coins away; the balance stays at 100 +
    // 1000 = 1100.
    EXPECT_FALSE(ledger.grantReward("a", -5, next));
    EXPECT_EQ(ledger.balance("a"), 1100);
}

}  // namespace
}  // namespace gametest
