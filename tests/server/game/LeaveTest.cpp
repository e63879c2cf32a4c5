// Leaving during a round: the hand stays in play and its turns are played at once as timed-out
// turns, so leaving neither costs a stake nor escapes a challenge; money stays whole.
#include "GameTestSupport.h"

#include <functional>

namespace gametest {
namespace {

const Hand kWeak = hand("9H TD JC QS");
const Hand kStrong = hand("AH AD AC KS");

struct LeaveCase {
    std::string name;
    Hand bHand, cHand;
    std::function<void(TableFixture&)> before;  // from the first bet turn (b's) to the moment of leaving
    std::string leaver;
    std::function<void(TableFixture&)> after;   // the others play on
    std::map<std::string, Coins> finalBalances;
};

// Test names and failure messages show the case by its name.
inline void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

void bThenC(TableFixture& t) {
    ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 500).ok());
    ASSERT_TRUE(t.table->bet(t.now, "c", "bet", 1000).ok());
    ASSERT_TRUE(t.table->bet(t.now, "a", "withdraw", 0).ok());
}

std::vector<LeaveCase> cases() {
    return {
        {"BettorLeavesBeforeTheirTurn", kWeak, kStrong, [](TableFixture&) {}, "c",
         [](TableFixture& t) {
             ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 500).ok());
             // c's turn was played at once: a is next and the only other bettor.
             ASSERT_EQ(t.table->currentTurn()->playerId, "a");
             ASSERT_TRUE(t.table->bet(t.now, "a", "bet", 1000).ok());
             ASSERT_TRUE(t.table->challenge(t.now, "a").ok());
         },
         // Whoever wins between a and b, c's coins are untouched.
         {{"c", 50000}}},
        {"PlayerLeavesOnTheirOwnBetTurn", kWeak, kStrong, [](TableFixture&) {}, "b",
         [](TableFixture& t) {
             ASSERT_EQ(t.table->currentTurn()->playerId, "c");
             ASSERT_TRUE(t.table->bet(t.now, "c", "withdraw", 0).ok());
             ASSERT_TRUE(t.table->bet(t.now, "a", "withdraw", 0).ok());
         },
         {{"a", 50000}, {"b", 50000}, {"c", 50000}}},
        {"MasterLeavesAfterTheBets", kWeak, kStrong, bThenC, "c", [](TableFixture&) {},
         {{"a", 50000}, {"b", 49500}, {"c", 50500}}},
        {"SlaveLeavesDuringTheOfferAndStillLoses", kWeak, kStrong,
         [](TableFixture& t) {
             bThenC(t);
             ASSERT_TRUE(t.table->offer(t.now, "c", 300).ok());
         },
         "b", [](TableFixture&) {}, {{"a", 50000}, {"b", 49500}, {"c", 50500}}},
        {"SlaveLeavesWithTheStrongerHandAndStillWins", kStrong, kWeak,
         [](TableFixture& t) {
             bThenC(t);
             ASSERT_TRUE(t.table->offer(t.now, "c", 300).ok());
         },
         "b", [](TableFixture&) {}, {{"a", 50000}, {"b", 50500}, {"c", 49500}}},
        {"MasterLeavesDuringTheAsk", kStrong, kWeak,
         [](TableFixture& t) {
             bThenC(t);
             ASSERT_TRUE(t.table->offer(t.now, "c", 300).ok());
             ASSERT_TRUE(t.table->answer(t.now, "b", {false, 800}).ok());
         },
         "c", [](TableFixture&) {}, {{"a", 50000}, {"b", 50500}, {"c", 49500}}},
    };
}

class LeaveMidRound : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveMidRound, KeepsTheMoneyWholeAndTellsNobodyAboutTheLeaverAfterwards) {
    const LeaveCase& c = GetParam();
    TableFixture t({human("a"), human("b"), human("c")}, {c.bHand, c.cHand});
    t.startRound();
    c.before(t);
    Outcome left = t.table->leave(t.now, c.leaver);
    ASSERT_TRUE(left.ok());
    for (const std::string& id : t.ids) {
        if (id == c.leaver) continue;
        ASSERT_FALSE(subjects(left, id).empty());
        EXPECT_EQ(subjects(left, id)[0], "player-left-lobby");
        EXPECT_EQ(contents(left, id, "player-left-lobby")[0], R"({"id":")" + c.leaver + R"("})");
    }
    Log after;
    after.add(std::move(left));
    c.after(t);
    for (int i = 0; i < 200 && t.table->roundInProgress(); ++i) after.add(t.table->advance(t.now += 1s));
    EXPECT_FALSE(t.table->roundInProgress());
    EXPECT_TRUE(to(after.all, c.leaver).empty()) << "the leaver is not at the table any more";
    for (const Notification& n : after.all.notifications) {
        if (n.subject == "player-turn" || n.subject == "player-bet-action" || n.subject == "change-balance") {
            EXPECT_EQ(n.content.find("\"" + c.leaver + "\""), std::string::npos) << n.subject << " " << n.content;
        }
    }
    for (const auto& [id, coins] : c.finalBalances) EXPECT_EQ(t.balance(id), coins) << id;
    for (const std::string& id : t.ids) EXPECT_EQ(t.stake(id), 0) << id;
    EXPECT_EQ(t.ledger->totalCoins(), t.startCoins);
    EXPECT_FALSE(t.table->isSeated(c.leaver));
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaveMidRound, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return param.param.name; });

TEST(Rejoin, KeepsTheSeatAndSendsTheTableTheHandAndTheTurn) {
    TableFixture t({human("a"), human("b"), human("c")}, {kWeak, kStrong});
    t.startRound();
    bThenC(t);
    const Outcome again = t.table->join(t.now, human("c"));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(subjects(again, "c"),
              (std::vector<std::string>{"lobby-players", "got-hand", "master", "change-slave", "player-turn"}));
    EXPECT_TRUE(to(again, "a").empty()) << "a rejoin is no new player for the others";
    EXPECT_EQ(bodies(again, "c", "lobby-players")[0]["list_players"][2]["seat"], 2);
    EXPECT_EQ(bodies(again, "c", "player-turn")[0]["action_preset"], "challenge-slave");
    EXPECT_EQ(t.table->seatedCount(), 3);
    EXPECT_TRUE(t.table->challenge(t.now, "c").ok()) << "the rejoined master plays on";
}

TEST(Leave, TheOwnerPassesToTheNextHuman) {
    TableFixture t({human("a"), botPlayer("x"), human("b")});
    EXPECT_EQ(t.table->ownerId(), "a");
    t.table->leave(t.now, "a");
    EXPECT_EQ(t.table->ownerId(), "b");
}

TEST(Leave, RefusedWhenNotSeated) {
    TableFixture t({human("a"), human("b")});
    const Outcome out = t.table->leave(t.now, "nobody");
    EXPECT_EQ(out.code(), 9);
    EXPECT_EQ(t.table->seatedCount(), 2);
}

}  // namespace
}  // namespace gametest
