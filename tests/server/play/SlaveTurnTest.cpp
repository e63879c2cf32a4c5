// Every branch of the slave's turn, played by two protocol clients with known hands: the second
// player bets first (500), the table's opener tops it (1000) and is the master.

#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

namespace server::test {
namespace {

// Runs one round for each way the slave's turn can end and checks who pays whom. The test brings
// both players to the master's decision, follows the branch of its case, and then reads the result
// from the showdown, the stored balances and the table's money. The helpers take each notice from
// both clients, so a message that reaches one player alone fails the case. Known hands make the
// winner of a challenge certain, which lets the expected gain stand in the case table.
constexpr const char* kStrong = "AH AD AC AS";  // four of a kind
constexpr const char* kWeak = "9H TD JC KS";    // high card
constexpr const char* kWeakTwin = "9D TC JH KD";  // the same ranks: a full tie

enum class Branch { Challenge, OfferAccepted, OfferDeclined, AskAccepted, AskDeclined };

// One row fixes the hands, the path to take and the slave's gain; the master's result is the same
// amount with the opposite sign.
struct SlaveCase {
    const char* name;
    Branch branch;
    const char* slaveHand;
    const char* masterHand;
    std::int64_t slaveGain;  // the master loses as much
};

// The offer and the ask differ, and both differ from the stake of 500, so the final balance shows
// which amount was paid.
constexpr std::int64_t kOffer = 200;
constexpr std::int64_t kAsk = 300;

// A challenge moves the slave's 500, not the master's 1000. An accepted sum is paid whatever the
// hands are: the slave with the weak hand still gains 200 from the offer.
const SlaveCase kCases[] = {
    {"MasterChallengesAndWins", Branch::Challenge, kWeak, kStrong, -500},
    {"MasterChallengesAndLoses", Branch::Challenge, kStrong, kWeak, 500},
    {"AFullTieGoesToTheMaster", Branch::Challenge, kWeakTwin, kWeak, -500},
    {"SlaveAcceptsTheOffer", Branch::OfferAccepted, kWeak, kStrong, kOffer},
    {"SlaveDeclinesAndWinsTheChallenge", Branch::OfferDeclined, kStrong, kWeak, 500},
    {"MasterAcceptsTheAsk", Branch::AskAccepted, kStrong, kWeak, kAsk},
    {"MasterDeclinesTheAskAndWins", Branch::AskDeclined, kWeak, kStrong, -500},
};

class SlaveTurn : public ::testing::TestWithParam<SlaveCase> {};

// Both players see the same thing: `check` runs on each one's copy.
void expectBoth(Duel& duel, const std::string& subject, const std::function<void(const json&)>& check) {
    // A failed ASSERT leaves this helper but not the test that called it, which goes on to its
    // next step.
    for (Player* player : {duel.first.get(), duel.second.get()}) {
        const auto content = player->waitFor(subject);
        ASSERT_TRUE(content) << subject << " did not reach " << player->id();
        check(*content);
    }
}

// player_id is the slave's for both kinds of answer, also when the master decides on the ask, and
// the amount is reported for a refusal as well.
void expectDecision(Duel& duel, const std::string& subject, const std::string& decision, std::int64_t amount) {
    const std::string slave = duel.second->id();
    expectBoth(duel, subject, [&](const json& answer) {
        EXPECT_EQ(answer["player_id"], slave);
        EXPECT_EQ(answer["decision"], decision);
        EXPECT_EQ(answer["offer"], amount);
    });
}

void expectChallenge(Duel& duel) {
    const std::string slave = duel.second->id();
    expectBoth(duel, "master-challenge", [&](const json& challenge) {
        EXPECT_EQ(challenge["player_id"], slave);
        EXPECT_EQ(challenge["action_preset"], "challenge-slave");
        EXPECT_EQ(challenge["challenge"], true);
    });
}

TEST_P(SlaveTurn, PlaysToTheShowdownWithTheRightMoney) {
    const SlaveCase& c = GetParam();
    // The slave's hand comes first because the second player of the duel is the slave.
    Duel duel = startDuel(kFastGame, c.slaveHand, c.masterHand);
    Player& master = *duel.first;
    Player& slave = *duel.second;
    const Money before = moneyOf(master);

    ASSERT_TRUE(slave.call("bet", {{"action", "bet"}, {"bet", 500}}).ok());
    ASSERT_TRUE(master.waitTurn(master, "bet"));
    ASSERT_TRUE(master.call("bet", {{"action", "bet"}, {"bet", 1000}}).ok());
    // Both roles follow from the bets: 1000 over 500 makes the opener the master and leaves the
    // other as the slave.
    expectBoth(duel, "master", [&](const json& m) { EXPECT_EQ(m["id"], master.id()); });
    expectBoth(duel, "change-slave", [&](const json& s) { EXPECT_EQ(s["id"], slave.id()); });
    // The slave's client is the one waiting here, for the master's turn: the argument names whose
    // turn it is, not who listens.
    ASSERT_TRUE(slave.waitTurn(master, "challenge-slave"));

    switch (c.branch) {
        case Branch::Challenge:
            ASSERT_TRUE(master.call("challenge").ok());
            expectChallenge(duel);
            break;
        case Branch::OfferAccepted:
        case Branch::OfferDeclined: {
            ASSERT_TRUE(master.call("offer", {{"offer", kOffer}}).ok());
            const auto turn = master.waitTurn(slave, "answer-slave");
            ASSERT_TRUE(turn);
            EXPECT_EQ((*turn)["offer"], kOffer);
            const bool accept = c.branch == Branch::OfferAccepted;
            // The slave's answer must be sent after its turn was announced, which the wait above
            // ensures.
            ASSERT_TRUE(slave.call("answer", {{"accept", accept}}).ok());
            expectDecision(duel, "offer-answer", accept ? "accepted" : "declined", kOffer);
            // After a refusal the challenge follows without another call from the test.
            if (!accept) expectChallenge(duel);
            break;
        }
        case Branch::AskAccepted:
        case Branch::AskDeclined: {
            // The path to an ask starts with the same offer of 200; the slave then answers with
            // 300 in place of yes or no.
            ASSERT_TRUE(master.call("offer", {{"offer", kOffer}}).ok());
            ASSERT_TRUE(slave.waitTurn(slave, "answer-slave"));
            ASSERT_TRUE(slave.call("answer", {{"counter_offer", kAsk}}).ok());
            const auto turn = slave.waitTurn(master, "counter-offer");
            ASSERT_TRUE(turn);
            EXPECT_EQ((*turn)["offer"], kAsk);
            const bool accept = c.branch == Branch::AskAccepted;
            ASSERT_TRUE(master.call("answer", {{"accept", accept}}).ok());
            expectDecision(duel, "counter-offer-answer", accept ? "accepted" : "declined", kAsk);
            // A refused ask drops both sums and goes to the hands, so the weak slave loses 500,
            // not 300.
            if (!accept) expectChallenge(duel);
            break;
        }
    }

    const auto showup = master.waitFor("cards-showup");
    ASSERT_TRUE(showup);
    const auto masterEntry = entryOf((*showup)["players"], master.id());
    const auto slaveEntry = entryOf((*showup)["players"], slave.id());
    ASSERT_TRUE(masterEntry && slaveEntry) << showup->dump();
    // The two gains cancel out: with an accepted ask the slave ends at start + 300 and the master
    // at start - 300.
    EXPECT_EQ((*slaveEntry)["balance"], duel.startBalance + c.slaveGain);
    EXPECT_EQ((*masterEntry)["balance"], duel.startBalance - c.slaveGain);
    // No case has a gain of 0, so exactly one of the two is marked as winner. Taking an offer
    // counts as winning, even with the weaker hand.
    EXPECT_EQ((*slaveEntry)["winner"], c.slaveGain > 0);
    EXPECT_EQ((*masterEntry)["winner"], c.slaveGain < 0);
    EXPECT_EQ((*slaveEntry)["hand"].size(), 4u);
    // The showdown's figure must match the balance the server keeps, not just what the clients
    // were told.
    EXPECT_EQ(balanceOf(*duel.server, slave.id()), duel.startBalance + c.slaveGain);
    const Money after = moneyOf(master);
    EXPECT_EQ(after.stakes, 0);
    EXPECT_EQ(after.total, before.total);
}

INSTANTIATE_TEST_SUITE_P(Branches, SlaveTurn, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace server::test
