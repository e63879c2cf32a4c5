// The rewards through the server: the daily series on the day's first profile, the countdown
// with its "countdown-finish" notice, and the lucky wheel after the fifth claim.

#include "server/core/ServerClock.h"
#include "server/game/RewardRules.h"
#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

namespace server::test {
namespace {

// Asking for the profile is not a plain read: the first request of a day also grants the daily
// coins, so where a test calls this affects the balances it compares.
json profileOf(Player& player) {
    const auto answer = player.call("user_profile");
    if (!answer.ok()) throw std::runtime_error("user_profile refused: " + answer.message);
    return answer.body();
}

// The shift is relative to the server's current clock, so successive calls add up.
void shiftDays(ServerHarness& server, int days) {
    server.onLoop([days](ServerContext& context) { context.clock.shift(std::chrono::hours(24 * days)); });
}

TEST(DailyReward, GrantsTheDaysCoinsOnTheFirstProfileOfEachDay) {
    auto server = gameServer();
    Player player(*server);
    const auto coins = game::RewardSettings{}.dailyCoins;
    // Read before any profile is requested, so the first day's coins are not in it yet.
    std::int64_t balance = balanceOf(*server, player.id());
    struct Step {
        int daysLater;
        bool ready;
        int day;
    };
    // Day 1; the same day again; the next day; a day missed restarts the series.
    const Step steps[] = {{0, true, 1}, {0, false, 1}, {1, true, 2}, {2, true, 1}};
    // daysLater counts from the previous step: shifts of 0, 0, 1 and 2 days put the last profile
    // three days after the first, with one day skipped.
    for (const auto& step : steps) {
        shiftDays(*server, step.daysLater);
        const json profile = profileOf(player);
        SCOPED_TRACE(profile["DailyReward"].dump());
        EXPECT_EQ(profile["DailyReward"]["ready"], step.ready);
        EXPECT_EQ(profile["DailyReward"]["day"], step.day);
        EXPECT_EQ(profile["DailyReward"]["date"].get<std::string>().size(), 10u);
        // Days count from 1 and the array from 0. The four steps add coins[0], nothing, coins[1]
        // and coins[0] again.
        if (step.ready) balance += coins[static_cast<std::size_t>(step.day - 1)];
        EXPECT_EQ(profile["Balance"], balance);
        EXPECT_EQ(balanceOf(*server, player.id()), balance);
    }
}

TEST(Countdown, TellsItsEndClaimsFiveTimesThenOpensTheWheel) {
    // The countdown's 600 s last 0.3 s.
    constexpr double kScale = 2000;
    auto server = gameServer(kScale);
    Player player(*server), watcher(*server), friendOfPlayer(*server);
    // Each adds the other; the wheel claim below expects a friends_bonus of 100 with this one
    // friend.
    ASSERT_TRUE(player.client().addFriends({friendOfPlayer.id()}).ok());
    ASSERT_TRUE(friendOfPlayer.client().addFriends({player.id()}).ok());
    // The watcher has to sit at the player's table, because the loop below checks that the table
    // is told of each new balance.
    ASSERT_TRUE(watcher.join(player.openTable()));
    ASSERT_TRUE(player.waitFor("player-join-lobby"));

    const json start = profileOf(player)["RewardCountdown"];
    EXPECT_EQ(start["state"], 0);
    EXPECT_EQ(start["status"], 0);
    EXPECT_EQ(start["reward"], 1000);
    EXPECT_EQ(player.call("claim_countdown").code, 9) << "the countdown is running";

    for (int claim = 1; claim <= 5; ++claim) {
        SCOPED_TRACE("claim " + std::to_string(claim));
        const auto finished = player.waitFor("countdown-finish");
        ASSERT_TRUE(finished);
        // The state is the number of claims already made, so the first notice carries 0 and the
        // fifth carries 4.
        EXPECT_EQ((*finished)["state"], claim - 1);
        EXPECT_EQ((*finished)["status"], 1);
        EXPECT_EQ((*finished)["rest"], 0);
        EXPECT_EQ((*finished)["reward"], 1000);
        // Read anew for each claim, so the daily coins granted by the earlier profile request do
        // not disturb the difference.
        const auto before = balanceOf(*server, player.id());
        const auto claimed = player.call("claim_countdown");
        ASSERT_TRUE(claimed.ok()) << claimed.message;
        EXPECT_EQ(claimed.body()["state"], claim);
        // Status 0 means the countdown is running again and 1 that it can be claimed. The fifth
        // claim gives 2, and from then on the wheel is due.
        EXPECT_EQ(claimed.body()["status"], claim == 5 ? 2 : 0);
        EXPECT_EQ(balanceOf(*server, player.id()), before + 1000);
        EXPECT_TRUE(watcher.waitFor("change-balance", [&](const json& b) {
            return b["id"] == player.id() && b["balance"] == before + 1000;
        })) << "the table sees the reward";
    }
    EXPECT_EQ(player.call("claim_countdown").code, 9) << "the wheel is due, not coins";

    const auto wheel = player.call("luckywheel");
    ASSERT_TRUE(wheel.ok());
    const auto prizes = wheel.body()["rewards"];
    ASSERT_EQ(prizes.size(), 8u);
    const auto before = balanceOf(*server, player.id());
    const auto claimed = player.call("claim_luckywheel");
    ASSERT_TRUE(claimed.ok()) << claimed.message;
    const json win = claimed.body()["win"];
    EXPECT_EQ(claimed.body()["friends_bonus"], 100);
    bool onTheWheel = false;
    // Compares whole prize objects, so the win must equal one of the eight offered in every field.
    for (const auto& prize : prizes) onTheWheel = onTheWheel || prize == win;
    EXPECT_TRUE(onTheWheel) << win.dump();
    // The friends' bonus comes on top of the prize: a win of 500 would raise the balance by 600.
    EXPECT_EQ(balanceOf(*server, player.id()), before + win["reward"].get<std::int64_t>() + 100);
    EXPECT_EQ(player.call("claim_luckywheel").code, 9);
    EXPECT_EQ(profileOf(player)["RewardCountdown"]["state"], 0) << "the series starts again";
}

}  // namespace
}  // namespace server::test
