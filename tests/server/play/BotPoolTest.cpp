// The bot pool inside the server: the accounts that took it all still leave some for the next
// table that asks.

#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

namespace server::test {
namespace {

// The probe that took the whole pool: twelve accounts, five bots each, sixty in the pool.
TEST(BotPool, TwelveAccountsWithFiveBotsEachLeaveABotForTheNextTableWithinARound) {
    auto server = gameServer();
    std::vector<std::unique_ptr<Player>> hogs;
    for (int i = 0; i < 12; ++i) {
        hogs.push_back(std::make_unique<Player>(*server));
        hogs.back()->openTable();
        ASSERT_TRUE(hogs.back()->call("add_bots", {{"count", 5}}).ok()) << i;
    }
    Player late(*server);
    late.openTable();
    const auto asked = late.call("add_bots", {{"count", 2}});
    if (!asked.ok()) {
        EXPECT_EQ(asked.code, 9);
        EXPECT_EQ(asked.message, "no bot of the pool is free to play");
    }
    // A round of bots lasts about a second here, the idle rule six.
    const auto bot = late.waitFor("player-join-lobby", [](const json& body) { return body["player"]["is_bot"] == true; });
    ASSERT_TRUE(bot) << "no bot came within the client's time-out";
    const auto left = hogs.front()->waitFor("player-left-lobby");
    ASSERT_TRUE(left) << "the first table with the most gave it";
    EXPECT_EQ((*left)["id"], (*bot)["player"]["id"]);
}

}  // namespace
}  // namespace server::test
