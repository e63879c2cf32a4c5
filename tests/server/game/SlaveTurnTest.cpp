// Every branch of a slave's turn, as a table of cases: three players, b bets 500, c bets 1000
// (the master), a withdraws; then the master and the slave b play the case's steps.
#include "GameTestSupport.h"

namespace gametest {
namespace {

enum class Who { Master, Slave };
struct Step {
    enum Kind { Offer, Challenge, Accept, Decline, Counter, MasterAccept, MasterDecline } kind;
    Coins amount = 0;
};

struct SlaveCase {
    std::string name;
    Hand slaveHand;   // b
    Hand masterHand;  // c
    std::vector<Step> steps;
    Coins slaveDelta;  // b's coins after the round minus before
    // What the slave's client hears from the master's first move to the end of the round.
    std::vector<std::string> slaveHears;
};

// Test names and failure messages show the case by its name.
inline void PrintTo(const SlaveCase& c, std::ostream* os) { *os << c.name; }

const Hand kWeak = hand("9H TD JC QS");
const Hand kStrong = hand("AH AD AC KS");

std::vector<SlaveCase> cases() {
    return {
        {"OfferAccepted", kWeak, kStrong, {{Step::Offer, 300}, {Step::Accept}}, 300,
         {"player-turn", "offer-answer", "change-balance", "change-balance", "cards-showup"}},
        {"OfferDeclinedMasterWins", kWeak, kStrong, {{Step::Offer, 300}, {Step::Decline}}, -500,
         {"player-turn", "offer-answer", "master-challenge", "change-balance", "cards-showup"}},
        {"OfferDeclinedSlaveWins", kStrong, kWeak, {{Step::Offer, 300}, {Step::Decline}}, 500,
         {"player-turn", "offer-answer", "master-challenge", "change-balance", "change-balance", "cards-showup"}},
        {"CounterOfferAccepted", kStrong, kWeak, {{Step::Offer, 200}, {Step::Counter, 400}, {Step::MasterAccept}}, 400,
         {"player-turn", "player-turn", "counter-offer-answer", "change-balance", "change-balance", "cards-showup"}},
        {"CounterOfferDeclinedMasterWins", kWeak, kStrong,
         {{Step::Offer, 200}, {Step::Counter, 400}, {Step::MasterDecline}}, -500,
         {"player-turn", "player-turn", "counter-offer-answer", "master-challenge", "change-balance", "cards-showup"}},
        {"DirectChallengeSlaveWins", kStrong, kWeak, {{Step::Challenge}}, 500,
         {"master-challenge", "change-balance", "change-balance", "cards-showup"}},
        {"DirectChallengeMasterWins", kWeak, kStrong, {{Step::Challenge}}, -500,
         {"master-challenge", "change-balance", "cards-showup"}},
        // Same four types, different suits: strength and kicker tie, the master takes it.
        {"FullTieGoesToMaster", hand("AH KD QC JS"), hand("AD KC QS JH"), {{Step::Challenge}}, -500,
         {"master-challenge", "change-balance", "cards-showup"}},
        // A hand of the same combination with a higher secondary strength beats the master.
        {"HigherPairWins", hand("AH AD 9C TS"), hand("KC KS QH JD"), {{Step::Challenge}}, 500,
         {"master-challenge", "change-balance", "change-balance", "cards-showup"}},
        // Same pair: the kicker decides.
        {"KickerDecides", hand("QH QD AC 9S"), hand("QC QS KH JD"), {{Step::Challenge}}, 500,
         {"master-challenge", "change-balance", "change-balance", "cards-showup"}},
    };
}

class SlaveTurn : public ::testing::TestWithParam<SlaveCase> {};

TEST_P(SlaveTurn, PlaysToTheEndWithTheRightMoney) {
    const SlaveCase& c = GetParam();
    // Turn order after the dealer a (seat 0): b, c, a; a gets whatever the deck holds next.
    TableFixture t({human("a"), human("b"), human("c")}, {c.slaveHand, c.masterHand});
    t.startRound();
    ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 500).ok());
    ASSERT_TRUE(t.table->bet(t.now, "c", "bet", 1000).ok());
    Outcome& afterBets = t.log.add(t.table->bet(t.now, "a", "withdraw", 0));
    ASSERT_TRUE(afterBets.ok());
    EXPECT_EQ(contents(afterBets, "b", "master"), std::vector<std::string>{R"({"id":"c"})"});
    EXPECT_EQ(contents(afterBets, "b", "change-slave"), std::vector<std::string>{R"({"id":"b"})"});
    EXPECT_EQ(contents(afterBets, "c", "player-turn"),
              std::vector<std::string>{R"({"action_preset":"challenge-slave","player_id":"c","challenge":false,"offer":0})"});

    Outcome heard;
    for (const Step& step : c.steps) {
        Outcome out;
        switch (step.kind) {
            case Step::Offer: out = t.table->offer(t.now, "c", step.amount); break;
            case Step::Challenge: out = t.table->challenge(t.now, "c"); break;
            case Step::Accept: out = t.table->answer(t.now, "b", {true, std::nullopt}); break;
            case Step::Decline: out = t.table->answer(t.now, "b", {false, std::nullopt}); break;
            case Step::Counter: out = t.table->answer(t.now, "b", {false, step.amount}); break;
            case Step::MasterAccept: out = t.table->answer(t.now, "c", {true, std::nullopt}); break;
            case Step::MasterDecline: out = t.table->answer(t.now, "c", {false, std::nullopt}); break;
        }
        ASSERT_TRUE(out.ok()) << out.message;
        heard.append(Outcome(out));
    }
    EXPECT_EQ(subjects(heard, "b"), c.slaveHears);
    EXPECT_FALSE(t.table->roundInProgress());

    EXPECT_EQ(t.balance("a"), 50000);
    EXPECT_EQ(t.balance("b"), 50000 + c.slaveDelta);
    EXPECT_EQ(t.balance("c"), 50000 - c.slaveDelta);
    for (const std::string& id : t.ids) EXPECT_EQ(t.stake(id), 0) << id;
    EXPECT_EQ(t.ledger->totalCoins(), t.startCoins);

    const auto showup = bodies(heard, "a", "cards-showup");
    ASSERT_EQ(showup.size(), 1u);
    std::map<std::string, bool> winners;
    for (const Json& p : showup[0]["players"]) winners[p["id"]] = p["winner"];
    EXPECT_EQ(winners, (std::map<std::string, bool>{{"a", false}, {"b", c.slaveDelta > 0}, {"c", c.slaveDelta < 0}}));
}

INSTANTIATE_TEST_SUITE_P(Branches, SlaveTurn, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return param.param.name; });

TEST(SlaveTurnBodies, OfferAndAnswersCarryTheProtocolBodies) {
    TableFixture t({human("a"), human("b"), human("c")}, {kWeak, kStrong});
    t.startRound();
    t.table->bet(t.now, "b", "bet", 500);
    t.table->bet(t.now, "c", "bet", 1000);
    t.table->bet(t.now, "a", "withdraw", 0);

    const Outcome offered = t.table->offer(t.now, "c", 300);
    EXPECT_EQ(contents(offered, "a", "player-turn"),
              std::vector<std::string>{R"({"action_preset":"answer-slave","player_id":"b","challenge":false,"offer":300})"});
    const Outcome asked = t.table->answer(t.now, "b", {false, 700});
    EXPECT_EQ(contents(asked, "a", "player-turn"),
              std::vector<std::string>{R"({"action_preset":"counter-offer","player_id":"c","challenge":false,"offer":700})"});
    const Outcome accepted = t.table->answer(t.now, "c", {true, std::nullopt});
    // b: 50000 - 500 + 500 + 700.
    EXPECT_EQ(contents(accepted, "a", "counter-offer-answer"),
              std::vector<std::string>{R"({"player_id":"b","decision":"accepted","balance":50700,"offer":700})"});
    const auto balances = contents(accepted, "a", "change-balance");
    ASSERT_EQ(balances.size(), 2u);
    EXPECT_EQ(balances[0], R"({"id":"b","balance":50700})");
    EXPECT_EQ(balances[1], R"({"id":"c","balance":49300})");
}

TEST(SlaveTurnBodies, DeclineThenChallengeIsToldInOrder) {
    TableFixture t({human("a"), human("b"), human("c")}, {kWeak, kStrong});
    t.startRound();
    t.table->bet(t.now, "b", "bet", 500);
    t.table->bet(t.now, "c", "bet", 1000);
    t.table->bet(t.now, "a", "withdraw", 0);
    t.table->offer(t.now, "c", 250);
    const Outcome declined = t.table->answer(t.now, "b", {false, std::nullopt});
    EXPECT_EQ(contents(declined, "c", "offer-answer"),
              std::vector<std::string>{R"({"player_id":"b","decision":"declined","balance":49500,"offer":250})"});
    EXPECT_EQ(contents(declined, "c", "master-challenge"),
              std::vector<std::string>{R"({"action_preset":"challenge-slave","player_id":"b","challenge":true,"offer":0})"});
}

// Two slaves: each in seat order after the master, the master's stake carrying over.
TEST(SlaveOrder, EachOtherBettorIsTheSlaveOnceInSeatOrderAfterTheMaster) {
    // Seats a0 b1 c2 d3; dealer a; turn order b, c, d, a.
    TableFixture t({human("a"), human("b"), human("c"), human("d")},
                   {hand("9H TD JC QS"), hand("AH AD AC KS"), hand("9D TC JS KH"), hand("9S TH JD QC")});
    t.startRound();
    t.table->bet(t.now, "b", "bet", 500);
    t.table->bet(t.now, "c", "bet", 2000);  // master
    t.table->bet(t.now, "d", "withdraw", 0);
    const Outcome masterKnown = t.table->bet(t.now, "a", "bet", 2500);
    ASSERT_TRUE(masterKnown.ok());
    // a bet last and highest: a is the master; slaves after seat 0: b (1), then c (2).
    EXPECT_EQ(t.table->masterId(), "a");
    EXPECT_EQ(t.table->slaveId(), "b");
    // Same four types as b: the tie goes to the master.
    const Outcome first = t.table->challenge(t.now, "a");
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(contents(first, "a", "change-slave"), std::vector<std::string>{R"({"id":"c"})"});
    EXPECT_EQ(t.table->slaveId(), "c");
    // c's three Aces win min(2000, 3000) from the master's stake.
    ASSERT_TRUE(t.table->challenge(t.now, "a").ok());
    EXPECT_FALSE(t.table->roundInProgress());
    EXPECT_EQ(t.balance("a"), 50000 + 500 - 2000);
    EXPECT_EQ(t.balance("b"), 50000 - 500);
    EXPECT_EQ(t.balance("c"), 50000 + 2000);
    EXPECT_EQ(t.balance("d"), 50000);
    EXPECT_EQ(t.ledger->totalCoins(), t.startCoins);
}

// The master's stake shrinks as slaves win: a challenge is worth at most what is left of it, and
// once nothing is left the remaining slaves keep their stakes.
TEST(SlaveOrder, AMasterNeverLosesMoreThanItsStake) {
    // Seats a0 b1 c2 d3 e4; dealer a; turn order b, c, d, e, a.
    TableFixture t({human("a"), human("b"), human("c"), human("d"), human("e")},
                   {hand("AH AD AC KS"), hand("KH KD KC QS"), hand("QH QD QC JS"), hand("9H TD JC 9S"),
                    hand("9C TH JH AS")});
    t.startRound();
    ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 1000).ok());
    ASSERT_TRUE(t.table->bet(t.now, "c", "bet", 1500).ok());
    ASSERT_TRUE(t.table->bet(t.now, "d", "bet", 2000).ok());
    ASSERT_TRUE(t.table->bet(t.now, "e", "withdraw", 0).ok());
    ASSERT_TRUE(t.table->bet(t.now, "a", "bet", 2500).ok());
    ASSERT_EQ(t.table->masterId(), "a");
    ASSERT_TRUE(t.table->challenge(t.now, "a").ok());  // b wins 1000: a has 1500 left
    EXPECT_EQ(t.stake("a"), 1500);
    const Outcome second = t.table->challenge(t.now, "a");  // c wins min(1500, 1500): nothing left
    ASSERT_TRUE(second.ok()) << second.message;
    EXPECT_TRUE(contents(second, "d", "change-slave").empty()) << "d is never the slave";
    EXPECT_FALSE(t.table->roundInProgress());
    EXPECT_EQ(t.balance("a"), 50000 - 2500);
    EXPECT_EQ(t.balance("b"), 50000 + 1000);
    EXPECT_EQ(t.balance("c"), 50000 + 1500);
    EXPECT_EQ(t.balance("d"), 50000);
    EXPECT_EQ(t.ledger->totalCoins(), t.startCoins);
}

// A slave whose stake is larger than what the master has left risks only that much.
TEST(SlaveOrder, AChallengeIsWorthTheSmallerStake) {
    TableFixture t({human("a"), human("b"), human("c"), human("d")},
                   {hand("AH AD AC KS"), hand("KH KD KC QS"), hand("9H TD JC 9S"), hand("9C TH JH AS")});
    t.startRound();
    ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 1000).ok());
    ASSERT_TRUE(t.table->bet(t.now, "c", "bet", 2000).ok());
    ASSERT_TRUE(t.table->bet(t.now, "d", "withdraw", 0).ok());
    ASSERT_TRUE(t.table->bet(t.now, "a", "bet", 2500).ok());
    ASSERT_TRUE(t.table->challenge(t.now, "a").ok());  // b wins 1000: a has 1500 left, c holds 2000
    ASSERT_TRUE(t.table->challenge(t.now, "a").ok());  // c wins 1500, not 2000
    EXPECT_EQ(t.balance("c"), 50000 + 1500);
    EXPECT_EQ(t.balance("a"), 50000 - 2500);
}

}  // namespace
}  // namespace gametest
