// The test RPCs the game adds or extends: test_notify's count, test_deck's checks, test_pay's refusals.

#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace server::test {
namespace {

// The receiver must get exactly 250 notices from one call: one too few fails a waitFor below, one
// too many is left over for takeAll.
TEST(TestNotify, SendsTheNotificationCountTimesInOrder) {
    ServerHarness server;
    Player sender(server), receiver(server);
    const auto answer = sender.call("test_notify", {{"user_id", receiver.id()}, {"subject", "bench"},
                                                    {"content", "{\"n\":1}"}, {"count", 250}});
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.body()["delivered"], true);
    for (int i = 0; i < 250; ++i) ASSERT_TRUE(receiver.waitFor("bench")) << i;
    // The round trip gives any surplus notice time to arrive before takeAll is expected to be
    // empty.
    ASSERT_TRUE(receiver.client().ping());
    EXPECT_TRUE(receiver.takeAll().empty());
    EXPECT_EQ(sender.call("test_notify", {{"user_id", "nobody"}, {"subject", "x"}, {"count", 3}}).body()["delivered"],
              false);
    // Refused counts come from both ends of the range and from other types: zero, a negative,
    // 100001, a fraction, and a number written as text.
    for (const json& count : {json(0), json(100001), json(-1), json(2.5), json("7")}) {
        EXPECT_EQ(sender.call("test_notify", {{"user_id", receiver.id()}, {"subject", "x"}, {"count", count}}).code, 3)
            << count;
    }
}

TEST(TestDeck, RefusesCardsThatAreNotADeck) {
    ServerHarness server;
    Player player(server);
    EXPECT_EQ(player.call("test_deck", deckPayload("AS AS")).code, 3);
    EXPECT_EQ(player.call("test_deck", {{"cards", {{{"Type", "One"}, {"Suit", "Spades"}}}}}).code, 3);
    EXPECT_EQ(player.call("test_deck", {{"deck", json::array()}}).code, 3);
    // Part of a deck is accepted as long as its cards differ; stacked reports how many were taken,
    // 4 of 4.
    const auto stacked = player.call("test_deck", deckPayload("AS KS QS JS"));
    ASSERT_TRUE(stacked.ok());
    EXPECT_EQ(stacked.body()["stacked"], 4);
}

TEST(TestPay, MovesWhatTheCallerHoldsAndRefusesAnyOtherNumberWithoutMovingACoin) {
    auto server = gameServer();
    Player payer(*server);
    const std::int64_t held = balanceOf(*server, payer.id());
    // The last two are built as uint64_t because they do not fit a signed 64-bit number. Narrowed,
    // 1 << 63 would turn into the lowest int64 and the uint64 maximum into -1, so both ends of
    // each type are tried, along with held + 1, the first amount beyond the balance.
    const json refused[] = {json(std::numeric_limits<std::int64_t>::min()), json(-1), json(held + 1),
                            json(std::numeric_limits<std::int64_t>::max()),
                            json(std::uint64_t{1} << 63), json(std::numeric_limits<std::uint64_t>::max())};
    for (const json& coins : refused) {
        EXPECT_EQ(payer.call("test_pay", {{"coins", coins}}).code, 9) << coins;
        // Checked after each refusal, so a coin that moved is pinned to the amount that moved it.
        EXPECT_EQ(balanceOf(*server, payer.id()), held) << coins;
    }
    // A value of the wrong kind gets code 3, apart from the 9 given to whole numbers the caller
    // cannot pay.
    for (const json& coins : {json(2.5), json("7")}) EXPECT_EQ(payer.call("test_pay", {{"coins", coins}}).code, 3) << coins;
    const auto paid = payer.call("test_pay", {{"coins", 700}});
    ASSERT_TRUE(paid.ok()) << paid.message;
    EXPECT_EQ(paid.body()["balance"], held - 700);
}

TEST(TestHooks, AreAbsentWithoutTheOption) {
    ServerHarness server([](ServerOptions& options) { options.testHooks = false; });
    Player player(server);
    // With the hooks off even a call without a payload answers 5, not the 3 that a bad payload
    // gets when they are on.
    for (const char* rpc : {"test_deck", "test_money", "test_notify"}) EXPECT_EQ(player.call(rpc).code, 5) << rpc;
}

}  // namespace
}  // namespace server::test
