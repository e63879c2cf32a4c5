// Coins neither appear nor vanish in play: the sum of every balance (the house's included) and
// every stake changes only by new players' starting coins and granted rewards, after any
// sequence of bots, rounds and rewards, after a clean stop in the middle of a round, and after
// the server binary is killed in the middle of one and started again on the same database.

#include "server/core/ServerClock.h"
#include "server/testing/ServerProcess.h"
#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace server::test {
namespace {

using testing::ServerProcess;

std::int64_t sumOf(const std::map<std::string, std::int64_t>& balances) {
    // The start value sets the type of the sum: a plain 0 would add up in int and could overflow.
    return std::accumulate(balances.begin(), balances.end(), std::int64_t{0},
                           [](std::int64_t sum, const auto& entry) { return sum + entry.second; });
}

TEST(Money, IsConservedOverASequenceOfRoundsAndInTheFileAfterTheStop) {
    auto server = gameServer();
    Player human(*server);
    human.openTable();
    ASSERT_TRUE(human.call("add_bots", {{"count", 3}}).ok());
    // Counted once the bots are seated and before anyone is ready, so the rounds are the only
    // thing between this total and the later ones.
    const Money before = moneyOf(human);
    ASSERT_TRUE(human.call("ready").ok());
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(human.playRound()) << "round " << round;
        const Money now = moneyOf(human);
        EXPECT_EQ(now.total, before.total) << "after round " << round;
        EXPECT_EQ(now.stakes, 0) << "after round " << round;
    }
    // The file is read only after the stop. Its stakes are added to the balances, so the check
    // holds even if a further round had begun.
    server->stop();
    EXPECT_EQ(sumOf(balancesInFile(server->database())) + stakesInFile(server->database()), before.total);
}

TEST(Money, ChangesOnlyByWhatRewardsGrantWhateverBotsAndRoundsDo) {
    auto server = gameServer();
    Player human(*server);
    ASSERT_TRUE(human.call("user_profile").ok()) << "the day's reward, granted before counting";
    std::int64_t expected = moneyOf(human).total;
    // Forty cycles seat five bots each, 200 seatings without a round, so even one coin made per
    // seating would show in the total.
    for (int cycle = 0; cycle < 40; ++cycle) {
        ASSERT_TRUE(human.call("find_room", {{"isPublic", true}}).ok());
        ASSERT_TRUE(human.call("add_bots", {{"count", 5}}).ok()) << "cycle " << cycle;
        ASSERT_TRUE(human.call("left_table").ok());
    }
    EXPECT_EQ(moneyOf(human).total, expected) << "seating bots made coins";

    human.openTable();
    ASSERT_TRUE(human.call("add_bots", {{"count", 3}}).ok());
    ASSERT_TRUE(human.call("ready").ok());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(human.playRound()) << "round " << round;
        EXPECT_EQ(moneyOf(human).total, expected) << "after round " << round;
    }

    // Moves the server's clock on by 601 seconds instead of waiting, so that the countdown reward
    // can be claimed. The change is run through onLoop() because the server is running meanwhile.
    server->onLoop([](ServerContext& context) { context.clock.shift(std::chrono::seconds(601)); });
    const auto claimed = human.call("claim_countdown");
    ASSERT_TRUE(claimed.ok()) << claimed.message;
    expected += 1000;
    EXPECT_EQ(moneyOf(human).total, expected) << "a reward adds what it grants, no more";
    ASSERT_TRUE(human.call("left_table").ok());
    EXPECT_EQ(moneyOf(human).total, expected);
    server->stop();
    EXPECT_EQ(sumOf(balancesInFile(server->database())) + stakesInFile(server->database()), expected);
}

// Two players on the server binary, stopped while the first bet is on the table and the other
// player's turn waits (a second of real time).
class MidRound : public ::testing::Test {
protected:
    // The path is fixed once per test, so a server started again opens the database the killed one
    // left.
    void SetUp() override { database_ = store_.target(); }

    std::vector<std::string> options() const { return {"--test-hooks", "--time-scale", "20", "--seed", "11"}; }
    // Its log in the test's folder, whichever store it runs on.
    ServerProcess::Options processOptions() const {
        ServerProcess::Options process;
        process.database = database_;
        process.extraOptions = options();
        process.log = folder_.path() / "server.log";
        return process;
    }

    // Returns with the joiner's 2500 staked and the round open. A failed ASSERT leaves only this
    // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void playIntoTheRound(ServerProcess& server) {
        Player opener(server.port(), "defaultkey");
        Player joiner(server.port(), "defaultkey");
        ASSERT_TRUE(joiner.join(opener.openTable()));
        // Taken after both accounts exist and before either is ready: with no stakes yet, these
        // balances are the whole sum.
        before_ = balancesInFile(database_);
        ASSERT_EQ(stakesInFile(database_), 0);
        ASSERT_TRUE(opener.call("ready").ok());
        ASSERT_TRUE(joiner.call("ready").ok());
        ASSERT_TRUE(joiner.waitTurn(joiner, "bet"));
        ASSERT_TRUE(joiner.call("bet", {{"action", "bet"}, {"bet", 2500}}).ok());
        // Read from the file as soon as the bet is answered: the stake must be stored by then, or
        // a kill right after could lose it.
        ASSERT_EQ(stakesInFile(database_), 2500);
        EXPECT_EQ(sumOf(balancesInFile(database_)) + stakesInFile(database_), sumOf(before_));
    }

    TempDirectory folder_;
    // Built from folder_'s path, so it must stay declared after folder_.
    testing::ScratchStore store_{folder_.path(), "money.db"};
    std::filesystem::path database_;
    std::map<std::string, std::int64_t> before_;
};

TEST_F(MidRound, AKilledServerStartsAgainWithEveryBalanceWhole) {
    {
        ServerProcess server(processOptions());
        ASSERT_NO_FATAL_FAILURE(playIntoTheRound(server));
        server.kill();
    }
    // Looked at before the second start, since it is that start which clears the stakes.
    EXPECT_GT(stakesInFile(database_), 0) << "the kill should leave the stakes on the table";
    EXPECT_EQ(sumOf(balancesInFile(database_)) + stakesInFile(database_), sumOf(before_));

    ServerProcess again(processOptions());
    EXPECT_EQ(stakesInFile(database_), 0);
    // Compares account by account; an equal sum alone would miss a stake returned to the wrong
    // player.
    EXPECT_EQ(balancesInFile(database_), before_) << "each stake goes back to its owner";
    Player checker(again.port(), "defaultkey");
    const Money money = moneyOf(checker);
    EXPECT_EQ(money.stakes, 0);
    // The checker signed up after before_ was taken, so its 50000 starting coins come on top.
    EXPECT_EQ(money.total, sumOf(before_) + 50000) << "everything, and the checker's new account";
}

TEST_F(MidRound, AKilledServerWithBotsSeatedGivesTheirCoinsBackToTheHouse) {
    std::int64_t houseBefore = 0;
    {
        ServerProcess server(processOptions());
        Player opener(server.port(), "defaultkey");
        opener.openTable();
        ASSERT_TRUE(opener.call("add_bots", {{"count", 2}}).ok());
        // The bots are seated already, so houseBefore lacks the coins they were funded with; those
        // are counted under the bots' own ids.
        before_ = balancesInFile(database_);
        houseBefore = before_.at("house");
        ASSERT_TRUE(opener.call("ready").ok());
        ASSERT_TRUE(opener.waitTurn(opener, "bet"));
        // The most one may bet; refused only when a bot bet it already.
        opener.call("bet", {{"action", "bet"}, {"bet", 10000}});
        // Holds whether the opener's bet was taken or a bot had staked that much first, which is
        // why the call's answer is not checked.
        ASSERT_GE(stakesInFile(database_), 10000);
        server.kill();
    }
    EXPECT_GT(stakesInFile(database_), 0);
    EXPECT_EQ(sumOf(balancesInFile(database_)) + stakesInFile(database_), sumOf(before_));

    ServerProcess again(processOptions());
    EXPECT_EQ(stakesInFile(database_), 0);
    const auto after = balancesInFile(database_);
    EXPECT_EQ(sumOf(after), sumOf(before_));
    std::int64_t botsHeld = 0;
    for (const auto& [id, balance] : before_)
        if (id.starts_with("bot-")) botsHeld += balance;
    // The balances from before the round give 2 * 50000 = 100000, the amount the house must get
    // back below.
    EXPECT_EQ(botsHeld, 2 * 50000) << "two bots funded by the house";
    for (const auto& [id, balance] : after) {
        if (id.starts_with("bot-")) {
            EXPECT_EQ(balance, 0) << id;
        }
    }
    // With the bots at 0, the house up by 100000 and the sum unchanged, the remaining accounts
    // together hold what they held before, the opener's stake included.
    EXPECT_EQ(after.at("house"), houseBefore + botsHeld) << "no round ended: the bots held what they sat down with";
}

TEST_F(MidRound, AStoppedServerReturnsTheStakesAsItStops) {
    ServerProcess server(processOptions());
    ASSERT_NO_FATAL_FAILURE(playIntoTheRound(server));
    // No second server is started here: the stakes must be back in the file by the time the
    // process has ended, unlike after a kill, where the next start returns them.
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(stakesInFile(database_), 0);
    EXPECT_EQ(balancesInFile(database_), before_);
}

}  // namespace
}  // namespace server::test
