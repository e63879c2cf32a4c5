// Table codes are six digits: join_room with codes that are no table is limited per address, so
// that sweeping the codes takes days instead of minutes.

#include "server/core/ServerClock.h"
#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

namespace server::test {
namespace {

TEST(TableGuesses, PastTheLimitEveryJoinAnswersCodeEightAndSeatsNoOne) {
    // The fast game clock must not refill the budget.
    auto server = gameServer(1000, [](ServerOptions& o) { o.rateLimits.tableMisses = 3; });
    Player owner(*server), guesser(*server);
    const int code = owner.openTable();
    const std::string wrong = std::to_string(code == 999999 ? 999998 : 999999);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(guesser.call("join_room", {{"code", wrong}}).code, 5) << i;
    for (const auto& tried : {wrong, std::to_string(code)}) {
        const auto limited = guesser.call("join_room", {{"code", tried}});
        EXPECT_EQ(limited.code, 8) << tried;
    }
    guesser.client().ping();
    for (const auto& [subject, content] : guesser.takeAll()) EXPECT_NE(subject, "lobby-players");
    // Other table RPCs are not limited.
    EXPECT_TRUE(guesser.call("find_room", {{"isPublic", true}}).ok());

    server->onLoop([](ServerContext& context) { context.clock.shift(std::chrono::seconds(20)); });
    EXPECT_TRUE(guesser.join(code));
    EXPECT_EQ(guesser.call("join_room", {{"code", wrong}}).code, 5);
    EXPECT_EQ(guesser.call("join_room", {{"code", std::to_string(code)}}).code, 8);
}

}  // namespace
}  // namespace server::test
