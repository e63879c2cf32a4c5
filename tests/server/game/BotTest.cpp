// Bots: how they decide, and that they play through the table's own checks after a short think.
#include "GameTestSupport.h"

#include "server/game/BotBrain.h"
#include "server/game/HandCompare.h"

namespace gametest {
namespace {

// Puts made-up turns straight to decideBotMove, then plays bots at a real table, and ends with the
// ranking of hands, the winner of a challenge and the shuffle. The decision tests build a BotView
// with betView or settleView and pass a GameRng with a fixed seed, so a failure can be repeated.
// The table tests go through TableFixture, where time moves when the test moves it. These three
// hands, from best to worst, serve as strong, middling and weak throughout.
const Hand kFourAces = hand("AH AD AC AS");
const Hand kHighQueen = hand("9H TD JC QS");
const Hand kPairOfTens = hand("TH TD 9C JS");

BotView betView(const Hand& h, Coins lowest, Coins highest) {
    BotView view;
    view.kind = TurnKind::Bet;
    view.hand = h;
    view.minBet = 500;
    view.lowestBet = lowest;
    view.highestBet = highest;
    return view;
}

// What the offer means depends on the kind of turn: 0 at MasterChoice, where nothing is offered
// yet, the master's offer at SlaveAnswer, and the slave's ask at MasterCounter.
BotView settleView(TurnKind kind, const Hand& h, Coins masterStake, Coins slaveStake, Coins offer) {
    BotView view;
    view.kind = kind;
    view.hand = h;
    view.minBet = 500;
    view.masterStake = masterStake;
    view.slaveStake = slaveStake;
    view.offer = offer;
    return view;
}

// Averages over seeds 0 to 199, the same ones for each hand, so two averages differ through the
// hand and not through luck. A withdrawal adds nothing but still counts in the 200, which pulls a
// weak hand's average down.
double averageBet(const Hand& h) {
    double sum = 0;
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        GameRng rng(seed);
        const BotMove move = decideBotMove(betView(h, 500, 10000), rng);
        if (move.kind == BotMove::Kind::Bet) sum += static_cast<double>(move.amount);
    }
    return sum / 200;
}

TEST(BotBrain, BetsMoreWithStrongerHands) {
    const double strong = averageBet(kFourAces);
    const double pair = averageBet(kPairOfTens);
    const double weak = averageBet(kHighQueen);
    EXPECT_GT(strong, pair);
    EXPECT_GT(pair, weak);
    EXPECT_LT(strong, 10000) << "not always the top bet, so others can still answer";
}

struct DecisionCase {
    std::string name;
    BotView view;
    BotMove::Kind expected;
};

// Test names and failure messages show the case by its name.
inline void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class BotDecision : public ::testing::TestWithParam<DecisionCase> {};

// With the seed fixed at 1 the move is repeatable. The case names the kind of move alone; an
// amount is held to bounds instead, so tuning the bot's sums need not break a case.
TEST_P(BotDecision, FollowsTheHand) {
    GameRng rng(1);
    const BotMove move = decideBotMove(GetParam().view, rng);
    EXPECT_EQ(static_cast<int>(move.kind), static_cast<int>(GetParam().expected));
    const BotView& v = GetParam().view;
    if (move.kind == BotMove::Kind::Offer || move.kind == BotMove::Kind::Counter) {
        EXPECT_GE(move.amount, 1);
        EXPECT_LE(move.amount, v.masterStake);
    }
    // A counter must ask for more than is on the table: with an offer of 10 and a master's stake
    // of 2000, 11 to 2000 pass.
    if (move.kind == BotMove::Kind::Counter) {
        EXPECT_GT(move.amount, v.offer);
    }
}

// The first case has an empty range, 10500 up to 10000, so even four aces must withdraw. The
// others keep the stakes at 2000 and 1000 and vary hand and offer: as slave, four aces refuse 10
// but take 1000, the slave's whole stake, while the queen-high hand takes even 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BotDecision,
    ::testing::Values(
        DecisionCase{"NoBetFitsSoWithdraw", betView(kFourAces, 10500, 10000), BotMove::Kind::Withdraw},
        DecisionCase{"StrongMasterChallenges", settleView(TurnKind::MasterChoice, kFourAces, 2000, 1000, 0),
                     BotMove::Kind::Challenge},
        DecisionCase{"WeakMasterOffers", settleView(TurnKind::MasterChoice, kHighQueen, 2000, 1000, 0),
                     BotMove::Kind::Offer},
        DecisionCase{"WeakSlaveTakesAnyOffer", settleView(TurnKind::SlaveAnswer, kHighQueen, 2000, 1000, 1),
                     BotMove::Kind::Accept},
        DecisionCase{"StrongSlaveDeclinesASmallOffer", settleView(TurnKind::SlaveAnswer, kFourAces, 2000, 1000, 10),
                     BotMove::Kind::Decline},
        DecisionCase{"StrongSlaveTakesAFullOffer", settleView(TurnKind::SlaveAnswer, kFourAces, 2000, 1000, 1000),
                     BotMove::Kind::Accept},
        DecisionCase{"MiddlingSlaveAsksForMore",
                     settleView(TurnKind::SlaveAnswer, hand("KH KD 9C TS"), 2000, 1000, 10), BotMove::Kind::Counter},
        DecisionCase{"StrongMasterDeclinesTheAsk", settleView(TurnKind::MasterCounter, kFourAces, 2000, 1000, 900),
                     BotMove::Kind::Decline},
        DecisionCase{"WeakMasterPaysASmallAsk", settleView(TurnKind::MasterCounter, kHighQueen, 2000, 1000, 50),
                     BotMove::Kind::Accept}),
    [](const auto& param) { return param.param.name; });

// The two bounds are drawn independently, so some ranges are empty. With lowest 5000 and highest
// 3000 any bet would fail one of the two checks, which leaves Withdraw as the one passing move.
TEST(BotBrain, EveryBetFitsTheBounds) {
    GameRng views(17);
    for (int i = 0; i < 2000; ++i) {
        Hand h;
        Deck cards = shuffledDeck(views);
        h.assign(cards.begin(), cards.begin() + 4);
        const Coins lowest = 500 * views.between(1, 20);
        const Coins highest = views.between(0, 12000);
        GameRng rng(static_cast<std::uint64_t>(i));
        const BotMove move = decideBotMove(betView(h, lowest, highest), rng);
        if (move.kind == BotMove::Kind::Bet) {
            EXPECT_GE(move.amount, lowest);
            EXPECT_LE(move.amount, highest);
        } else {
            EXPECT_EQ(static_cast<int>(move.kind), static_cast<int>(BotMove::Kind::Withdraw));
        }
    }
}

TEST(BotAtTheTable, PlaysAfterAThinkOfOneToTwoSeconds) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // Seats: h 0, bot 1; dealer h, so the bot bets first.
        TableFixture t({human("h"), botPlayer("bot")}, {}, 50000, seed);
        t.startRound();
        ASSERT_EQ(t.table->currentTurn()->playerId, "bot");
        const GameTime turnStart = t.now;
        // One millisecond short of the shortest think, the turn must still be the bot's.
        t.wait(999ms);
        EXPECT_EQ(t.table->currentTurn()->playerId, "bot") << "too quick, seed " << seed;
        // Set from the start of the turn rather than added to the 999 ms, so this is exactly the
        // longest think of 2 s.
        t.now = turnStart + 2s;
        const Outcome& played = t.log.add(t.table->advance(t.now));
        EXPECT_EQ(bodies(played, "h", "player-bet-action").size(), 1u) << "seed " << seed;
        EXPECT_EQ(t.table->currentTurn()->playerId, "h");
    }
}

// The move leaves the bot 300 of its 50000 coins and keeps the sum unchanged. The expected list is
// in turn order, from the seat after the dealer, so g comes before the dealer h.
TEST(BotAtTheTable, ABotShortOfCoinsSitsOut) {
    TableFixture t({human("h"), human("g"), botPlayer("bot")}, {}, 50000);
    ASSERT_TRUE(t.ledger->move("x", std::vector<LedgerEntry>{{"bot", -49700, 0}, {"h", 49700, 0}}));
    t.startRound();
    EXPECT_EQ(t.table->roundPlayerIds(), (std::vector<std::string>{"g", "h"}));
}

TEST(HandOdds, RanksHandsAmongAllHandsOfTheDeck) {
    EXPECT_GT(handOdds(kFourAces), 0.99);
    // Of the 10626 four-card hands from 24 cards, 252 have the ranks 9 T J Q in mixed suits, about
    // 2.4 percent, so 0.05 leaves room even if equal hands are counted.
    EXPECT_LT(handOdds(kHighQueen), 0.05);
    EXPECT_GT(handOdds(kPairOfTens), handOdds(hand("9H TD JC AS")));
    EXPECT_GT(handOdds(hand("9H TH JH QH")), handOdds(hand("KH KD KC 9S"))) << "a flush outranks three of a kind";
}

TEST(ChallengeWinner, StrengthThenKickerThenTheMaster) {
    struct Case {
        std::string master, slave;
        ChallengeWinner winner;
    };
    // Equal pairs of queens go to the ace kicker over the king, whichever side holds it. Full ties
    // go to the master. The last two flushes both have a king on top, so the comparison has to go
    // on to the next card, where the queen beats the jack.
    for (const Case& c : std::vector<Case>{{"AH AD AC AS", "KH KD KC KS", ChallengeWinner::Master},
                                           {"9H TD JC QS", "KH KD 9C TS", ChallengeWinner::Slave},
                                           {"QH QD AC 9S", "QC QS KH JD", ChallengeWinner::Master},
                                           {"QC QS KH JD", "QH QD AC 9S", ChallengeWinner::Slave},
                                           {"AH KD QC JS", "AD KC QS JH", ChallengeWinner::Master},
                                           {"9S TS JS KS", "9H TH JH KH", ChallengeWinner::Master},
                                           {"9S TS JS KS", "9H TH QH KH", ChallengeWinner::Slave}}) {
        EXPECT_EQ(challengeWinner(hand(c.master), hand(c.slave)), c.winner) << c.master << " vs " << c.slave;
    }
}

TEST(Deck, TwentyFourCardsShuffledTheSameWayForTheSameSeed) {
    GameRng a(42), b(42), c(43);
    const Deck first = shuffledDeck(a);
    EXPECT_EQ(first, shuffledDeck(b));
    EXPECT_NE(first, shuffledDeck(c));
    ASSERT_EQ(first.size(), 24u);
    // Together with the size of 24, finding each card of the full deck once proves that the
    // shuffle neither loses nor doubles a card.
    for (const Card& card : fullDeck()) EXPECT_EQ(std::count(first.begin(), first.end(), card), 1);
}

}  // namespace
}  // namespace gametest
