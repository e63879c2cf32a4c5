/*
 * Pins down how a hand is evaluated: which rule wins, which card decides within it and which cards
 * are returned as the combination, in what order. A table of hands feeds one parameterized test,
 * which evaluates each hand and checks that the input is unchanged. Two further tests fix the size
 * limit: hands of zero to three cards are refused with std::invalid_argument, and four cards are
 * accepted. Hands come from makeHand, so a card's index is its input position and shows where a
 * returned card came from.
 */
#include "tests/cards/CardsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

// main is the rank of the rule that matched: 0 high card, 1 pair, 2 two pairs, 3 three of a kind,
// 4 flush, 5 four of a kind. secondary is the strength, 1 for Nine to 6 for Ace, of the card that
// decides between hands of the same main.
struct RuleCase {
    std::string name;
    std::vector<Card> cards;
    std::int32_t main;
    std::int32_t secondary;
    std::vector<std::int32_t> combination;  // input positions, in the order the rule gives
};

// GoogleTest finds this overload through the namespace of RuleCase and prints the case name in
// failures instead of the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

// Cards of equal type keep their input order when sorted. JackAceJackAce sorts to positions 0, 2,
// 1, 3, which is the order two pairs returns, and its secondary is 6 from the higher pair. A flush
// returns input order instead. With five cards, the flush sorts to Nine, Ten, Jack, Queen, King
// and takes its secondary from sorted position three, the Queen, giving 4 rather than the King's
// 5. In the last case the sorted hand starts Nine, Ace, Ace, Ace, so the rule finds three Aces at
// inputs 0, 1 and 3.
const std::vector<RuleCase> kRuleCases = {
    {"FourAces", {{T::Ace, S::Hearts}, {T::Ace, S::Diamonds}, {T::Ace, S::Clubs}, {T::Ace, S::Spades}}, 5, 6, {0, 1, 2, 3}},
    {"FourNines", {{T::Nine, S::Spades}, {T::Nine, S::Hearts}, {T::Nine, S::Clubs}, {T::Nine, S::Diamonds}}, 5, 1, {0, 1, 2, 3}},
    {"FlushKeepsInputOrder",
     {{T::Queen, S::Hearts}, {T::Nine, S::Hearts}, {T::Ace, S::Hearts}, {T::Ten, S::Hearts}}, 4, 6, {0, 1, 2, 3}},
    {"FlushTopQueen", {{T::Nine, S::Spades}, {T::Jack, S::Spades}, {T::Queen, S::Spades}, {T::Ten, S::Spades}}, 4, 4, {0, 1, 2, 3}},
    {"KingsNineLast", {{T::King, S::Hearts}, {T::King, S::Diamonds}, {T::King, S::Clubs}, {T::Nine, S::Spades}}, 3, 5, {0, 1, 2}},
    {"KingsNineThird", {{T::King, S::Hearts}, {T::King, S::Diamonds}, {T::Nine, S::Spades}, {T::King, S::Clubs}}, 3, 5, {0, 1, 3}},
    {"KingsNineSecond", {{T::King, S::Hearts}, {T::Nine, S::Spades}, {T::King, S::Diamonds}, {T::King, S::Clubs}}, 3, 5, {0, 2, 3}},
    {"KingsNineFirst", {{T::Nine, S::Spades}, {T::King, S::Hearts}, {T::King, S::Diamonds}, {T::King, S::Clubs}}, 3, 5, {1, 2, 3}},
    {"LowThreeNines", {{T::King, S::Clubs}, {T::Nine, S::Hearts}, {T::Nine, S::Diamonds}, {T::Nine, S::Spades}}, 3, 1, {1, 2, 3}},
    {"JackAceJackAce", {{T::Jack, S::Hearts}, {T::Ace, S::Diamonds}, {T::Jack, S::Clubs}, {T::Ace, S::Spades}}, 2, 6, {0, 2, 1, 3}},
    {"NinesAndTens", {{T::Ten, S::Hearts}, {T::Nine, S::Diamonds}, {T::Ten, S::Clubs}, {T::Nine, S::Spades}}, 2, 2, {1, 3, 0, 2}},
    {"PairOfTensInTheMiddle", {{T::Nine, S::Hearts}, {T::Ten, S::Diamonds}, {T::Ten, S::Clubs}, {T::King, S::Spades}}, 1, 2, {1, 2}},
    {"PairOfNinesAtTheBottom", {{T::Ace, S::Hearts}, {T::Nine, S::Diamonds}, {T::Jack, S::Clubs}, {T::Nine, S::Spades}}, 1, 1, {1, 3}},
    {"PairOfAcesAtTheTop", {{T::Ace, S::Hearts}, {T::Nine, S::Diamonds}, {T::Ace, S::Clubs}, {T::Ten, S::Spades}}, 1, 6, {0, 2}},
    {"HighAce", {{T::Nine, S::Hearts}, {T::Ten, S::Diamonds}, {T::Jack, S::Clubs}, {T::Ace, S::Spades}}, 0, 6, {3}},
    {"HighAceFirstInInput", {{T::Ace, S::Clubs}, {T::Jack, S::Hearts}, {T::Nine, S::Hearts}, {T::Ten, S::Diamonds}}, 0, 6, {0}},
    {"HighQueen", {{T::Queen, S::Hearts}, {T::Ten, S::Diamonds}, {T::Jack, S::Clubs}, {T::Nine, S::Spades}}, 0, 4, {0}},
    // Repeated cards cannot come from one deck, but they show the order in which the rules run.
    {"FlushBeforeThreeOfAKind",
     {{T::King, S::Hearts}, {T::Nine, S::Hearts}, {T::King, S::Hearts}, {T::King, S::Hearts}}, 4, 5, {0, 1, 2, 3}},
    {"FlushBeforeTwoPairs", {{T::Ace, S::Clubs}, {T::Jack, S::Clubs}, {T::Ace, S::Clubs}, {T::Jack, S::Clubs}}, 4, 6, {0, 1, 2, 3}},
    {"FlushBeforePair", {{T::Ten, S::Clubs}, {T::Jack, S::Clubs}, {T::Ten, S::Clubs}, {T::Nine, S::Clubs}}, 4, 3, {0, 1, 2, 3}},
    {"CarreBeforeFlush", {{T::Ace, S::Spades}, {T::Ace, S::Spades}, {T::Ace, S::Spades}, {T::Ace, S::Spades}}, 5, 6, {0, 1, 2, 3}},
    // Longer hands: judged on the first four sorted positions; whole-hand rules return every card.
    {"FiveCardsCarreReturnsAll",
     {{T::Ace, S::Hearts}, {T::Nine, S::Hearts}, {T::Nine, S::Diamonds}, {T::Nine, S::Clubs}, {T::Nine, S::Spades}}, 5, 1,
     {1, 2, 3, 4, 0}},
    {"FiveCardsFlushReturnsAllAndReadsPositionThree",
     {{T::King, S::Hearts}, {T::Nine, S::Hearts}, {T::Jack, S::Hearts}, {T::Ten, S::Hearts}, {T::Queen, S::Hearts}}, 4, 4,
     {0, 1, 2, 3, 4}},
    {"FiveCardsTwoPairsReturnsAll",
     {{T::Ace, S::Hearts}, {T::Nine, S::Hearts}, {T::Ace, S::Diamonds}, {T::Nine, S::Clubs}, {T::Ace, S::Spades}}, 2, 6,
     {1, 3, 0, 2, 4}},
    {"FiveCardsFourthAceIsNotSeen",
     {{T::Ace, S::Hearts}, {T::Ace, S::Diamonds}, {T::Nine, S::Clubs}, {T::Ace, S::Clubs}, {T::Ace, S::Spades}}, 3, 6, {0, 1, 3}},
};

// Each row of kRuleCases becomes its own test, so one failing hand doesn't stop the others from
// being checked.
struct HandRules : ::testing::TestWithParam<RuleCase> {};

TEST_P(HandRules, StrengthAndCombinationCards) {
    const RuleCase& c = GetParam();
    const CardsHelper::Hand hand = makeHand(c.cards);
    // Copied before the evaluation, so that a sort reaching the caller's hand would show up in the
    // last check even when the strengths are right.
    const CardsHelper::Hand before = hand;

    const CardsHelper::HandStrength strength = CardsHelper::GetStrengthOfPlayersHand(hand);

    EXPECT_EQ(strength.MainStrenght(), c.main);
    EXPECT_EQ(strength.SecondaryStrenght(), c.secondary);
    CardsHelper::Hand expected;
    // Card equality includes the index, so this comparison tells repeated cards apart, such as the
    // three Kings of Hearts in FlushBeforeThreeOfAKind, and also fails on a wrong order.
    for (std::int32_t i : c.combination) expected.push_back(hand[static_cast<std::size_t>(i)]);
    EXPECT_EQ(strength.CombinationCards(), expected);
    EXPECT_EQ(hand, before) << "the evaluated hand must be left as it was";
}

// GoogleTest builds the test names from the row names, so a new row needs a unique name made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HandRules, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& p) { return p.param.name; });

TEST(HandRulesRefuse, HandsOfFewerThanFourCards) {
    using Op = std::function<void(const CardsHelper::Hand&)>;
    // A valid opponent for the kicker comparison, so that an exception there comes from the short
    // hand, whichever side it is on.
    const CardsHelper::Hand full = makeHand({{T::Nine, S::Hearts}, {T::Ten, S::Hearts}, {T::Jack, S::Hearts}, {T::Queen, S::Hearts}});
    const std::vector<std::pair<std::string, Op>> operations = {
        {"GetStrengthOfPlayersHand", [](const auto& h) { CardsHelper::GetStrengthOfPlayersHand(h); }},
        {"CompareTwoHandsByKicker first", [&](const auto& h) { CardsHelper::CompareTwoHandsByKicker(h, full); }},
        {"CompareTwoHandsByKicker second", [&](const auto& h) { CardsHelper::CompareTwoHandsByKicker(full, h); }},
        {"CarreRule", [](const auto& h) { CardsHelper::CarreRule(h); }},
        {"FlushRule", [](const auto& h) { CardsHelper::FlushRule(h); }},
        {"ThreeOfAKindRule", [](const auto& h) { CardsHelper::ThreeOfAKindRule(h); }},
        {"TwoPairsRule", [](const auto& h) { CardsHelper::TwoPairsRule(h); }},
        {"PairRule", [](const auto& h) { CardsHelper::PairRule(h); }},
        {"HighCardRule", [](const auto& h) { CardsHelper::HighCardRule(h); }},
        {"GetHighCard", [](const auto& h) { CardsHelper::GetHighCard(h); }},
    };
    // Same-type cards, so a rule that skipped the size check would match instead of throwing.
    const std::vector<Card> aces = {{T::Ace, S::Hearts}, {T::Ace, S::Diamonds}, {T::Ace, S::Clubs}};
    // n runs from 0 to 3, which includes the empty hand and the size just under the limit.
    for (std::size_t n = 0; n <= aces.size(); ++n) {
        const CardsHelper::Hand shortHand = makeHand({aces.begin(), aces.begin() + static_cast<std::ptrdiff_t>(n)});
        for (const auto& [name, op] : operations) {
            SCOPED_TRACE(name + " with " + std::to_string(n) + " cards");
            try {
                op(shortHand);
                // Records the failure and goes on, so one operation that accepts a short hand
                // doesn't hide the results of the rest.
                ADD_FAILURE() << "a short hand was accepted";
            } catch (const std::invalid_argument& e) {
                // The message has to give the real size, for example got 2 for a two-card hand.
                EXPECT_NE(std::string(e.what()).find("got " + std::to_string(n)), std::string::npos) << e.what();
            }
        }
    }
}

TEST(HandRulesRefuse, FourCardsAreAcceptedByEveryOperation) {
    // Four is the smallest size accepted. The types all differ and the suits are mixed, so no
    // combination matches and the evaluation ends at the high card, the Ace.
    const CardsHelper::Hand hand = makeHand({{T::Nine, S::Hearts}, {T::Ten, S::Clubs}, {T::Jack, S::Hearts}, {T::Ace, S::Spades}});
    EXPECT_NO_THROW(CardsHelper::GetStrengthOfPlayersHand(hand));
    EXPECT_NO_THROW(CardsHelper::CompareTwoHandsByKicker(hand, hand));
    EXPECT_EQ(CardsHelper::GetHighCard(hand), T::Ace);
}

}  // namespace
