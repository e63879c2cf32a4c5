// Coins neither appear nor vanish in play: the sum of every balance and every stake is the same
// after any sequence of rounds, after a clean stop in the middle of one, and after the server
// binary is killed in the middle of one and started again on the same database.

#include "server/testing/ServerProcess.h"
#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace zembrik::server::test {
namespace {

using testing::ServerProcess;

std::int64_t sumOf(const std::map<std::string, std::int64_t>& balances) {
    return std::accumulate(balances.begin(), balances.end(), std::int64_t{0},
                           [](std::int64_t sum, const auto& entry) { return sum + entry.second; });
}

TEST(Money, IsConservedOverASequenceOfRoundsAndInTheFileAfterTheStop) {
    auto server = gameServer();
    Player human(*server);
    human.openTable();
    ASSERT_TRUE(human.call("add_bots", {{"count", 3}}).ok());
    const Money before = moneyOf(human);
    ASSERT_TRUE(human.call("ready").ok());
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(human.playRound()) << "round " << round;
        const Money now = moneyOf(human);
        EXPECT_EQ(now.total, before.total) << "after round " << round;
        EXPECT_EQ(now.stakes, 0) << "after round " << round;
    }
    server->stop();
    EXPECT_EQ(sumOf(balancesInFile(server->database())) + stakesInFile(server->database()), before.total);
}

// Two players on the server binary, stopped while the first bet is on the table and the other
// player's turn waits (a second of real time).
class MidRound : public ::testing::Test {
protected:
    void SetUp() override { database_ = folder_.path() / "money.db"; }

    std::vector<std::string> options() const { return {"--test-hooks", "--time-scale", "20", "--seed", "11"}; }

    void playIntoTheRound(ServerProcess& server) {
        Player opener(server.port(), "defaultkey");
        Player joiner(server.port(), "defaultkey");
        ASSERT_TRUE(joiner.join(opener.openTable()));
        before_ = balancesInFile(database_);
        ASSERT_EQ(stakesInFile(database_), 0);
        ASSERT_TRUE(opener.call("ready").ok());
        ASSERT_TRUE(joiner.call("ready").ok());
        ASSERT_TRUE(joiner.waitTurn(joiner, "bet"));
        ASSERT_TRUE(joiner.call("bet", {{"action", "bet"}, {"bet", 2500}}).ok());
        ASSERT_EQ(stakesInFile(database_), 2500);
        EXPECT_EQ(sumOf(balancesInFile(database_)) + stakesInFile(database_), sumOf(before_));
    }

    TempDirectory folder_;
    std::filesystem::path database_;
    std::map<std::string, std::int64_t> before_;
};

TEST_F(MidRound, AKilledServerStartsAgainWithEveryBalanceWhole) {
    {
        ServerProcess server(database_, options());
        ASSERT_NO_FATAL_FAILURE(playIntoTheRound(server));
        server.kill();
    }
    EXPECT_GT(stakesInFile(database_), 0) << "the kill should leave the stakes on the table";
    EXPECT_EQ(sumOf(balancesInFile(database_)) + stakesInFile(database_), sumOf(before_));

    ServerProcess again(database_, options());
    EXPECT_EQ(stakesInFile(database_), 0);
    EXPECT_EQ(balancesInFile(database_), before_) << "each stake goes back to its owner";
    Player checker(again.port(), "defaultkey");
    const Money money = moneyOf(checker);
    EXPECT_EQ(money.stakes, 0);
    EXPECT_EQ(money.total, sumOf(before_) + 50000) << "everything, and the checker's new account";
}

TEST_F(MidRound, AStoppedServerReturnsTheStakesAsItStops) {
    ServerProcess server(database_, options());
    ASSERT_NO_FATAL_FAILURE(playIntoTheRound(server));
    EXPECT_EQ(server.stop(), 0);
    EXPECT_EQ(stakesInFile(database_), 0);
    EXPECT_EQ(balancesInFile(database_), before_);
}

}  // namespace
}  // namespace zembrik::server::test
