// A turn not answered within 20 s is played for the player, one case per kind of turn.
#include "GameTestSupport.h"

#include <functional>

namespace gametest {
namespace {

struct TimeoutCase {
    std::string name;
    std::function<void(TableFixture&)> reachTurn;  // brings the table to the turn that times out
    std::string waitingPlayer;
    std::vector<std::string> heardAfter;  // what a hears when the turn times out
    Coins slaveDelta;                     // b's coins at the end, minus its start (when the round ended)
    std::string toldSubject, toldField, toldWord;  // the word that says what was played
    bool roundEnds = true;
};

// Test names and failure messages show the case by its name.
inline void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

void bets(TableFixture& t) {
    ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 500).ok());
    ASSERT_TRUE(t.table->bet(t.now, "c", "bet", 1000).ok());
    ASSERT_TRUE(t.table->bet(t.now, "a", "withdraw", 0).ok());
}

std::vector<TimeoutCase> cases() {
    return {
        {"BetTurnWithdraws", [](TableFixture&) {}, "b", {"player-bet-action", "player-turn"}, 0,
         "player-bet-action", "action", "withdraw", false},
        {"MasterChallenges", bets, "c", {"master-challenge", "change-balance", "cards-showup"}, -500,
         "master-challenge", "action_preset", "challenge-slave"},
        {"SlaveDeclines",
         [](TableFixture& t) {
             bets(t);
             ASSERT_TRUE(t.table->offer(t.now, "c", 300).ok());
         },
         "b", {"offer-answer", "master-challenge", "change-balance", "cards-showup"}, -500,
         "offer-answer", "decision", "declined"},
        {"CounterOfferIsDeclined",
         [](TableFixture& t) {
             bets(t);
             ASSERT_TRUE(t.table->offer(t.now, "c", 300).ok());
             ASSERT_TRUE(t.table->answer(t.now, "b", {false, 600}).ok());
         },
         "c", {"counter-offer-answer", "master-challenge", "change-balance", "cards-showup"}, -500,
         "counter-offer-answer", "decision", "declined"},
    };
}

class TurnTimeout : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TurnTimeout, IsPlayedForThePlayerAfterTwentySeconds) {
    const TimeoutCase& c = GetParam();
    TableFixture t({human("a"), human("b"), human("c")}, {hand("9H TD JC QS"), hand("AH AD AC KS")});
    t.startRound();
    t.wait(5s);  // time passes within the first turn; its clock started with the turn
    c.reachTurn(t);
    const auto turn = t.table->currentTurn();
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->playerId, c.waitingPlayer);
    const GameTime turnStarted = turn->deadline - 20s;

    t.now = turn->deadline - 1ms;
    const Outcome& early = t.log.add(t.table->advance(t.now));
    EXPECT_TRUE(early.notifications.empty()) << "played before its time";

    const Outcome& late = t.wait(1ms);
    EXPECT_EQ(subjects(late, "a"), c.heardAfter);
    EXPECT_EQ(t.now - turnStarted, GameTime(20s));
    const auto told = bodies(late, "a", c.toldSubject);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0][c.toldField], c.toldWord);
    EXPECT_EQ(t.table->roundInProgress(), !c.roundEnds);
    if (!c.roundEnds) {
        EXPECT_EQ(t.table->currentTurn()->playerId, "c") << "the turn moved on";
    }
    EXPECT_EQ(t.balance("b") + t.stake("b"), 50000 + c.slaveDelta);
    EXPECT_EQ(t.ledger->totalCoins(), t.startCoins);
}

INSTANTIATE_TEST_SUITE_P(EachTurnKind, TurnTimeout, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return param.param.name; });

TEST(TurnTimeouts, ALateAdvancePlaysEachTurnAtItsOwnTime) {
    // Nobody answers: b's turn times out 20 s into the round, c's at 40 s, a's at 60 s.
    TableFixture t({human("a"), human("b"), human("c")});
    t.startRound();
    const GameTime started = t.now;
    t.now = started + 64s;
    const Outcome& out = t.log.add(t.table->advance(t.now));
    EXPECT_FALSE(t.table->roundInProgress());
    EXPECT_EQ(bodies(out, "a", "player-bet-action").size(), 3u);
    // The next round waits 5 s from the end of this one (60 s), not from the late call.
    EXPECT_EQ(t.table->roundStartsAt(), started + 60s + 5s);
}

}  // namespace
}  // namespace gametest
