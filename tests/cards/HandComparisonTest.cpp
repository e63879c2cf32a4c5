/*
 * Covers two separate ways to rank hands. The HandStrength operators compare main and secondary
 * strengths that are already computed, while CompareTwoHandsByKicker compares the cards themselves
 * from the highest down. Most strength cases are built straight from numbers, and one test goes
 * through GetStrengthOfPlayersHand to show that evaluation and comparison fit together. The kicker
 * result is the number of the winning hand, 1 or 2, or -1 for a tie.
 */
#include "tests/cards/CardsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using HS = CardsHelper::HandStrength;

// The three expectations are listed separately because one can't be derived from the others: 3/2
// against 3/5 is neither greater, nor less, nor the same.
struct StrengthCase {
    std::string name;
    std::int32_t main1, secondary1, main2, secondary2;
    bool greater, less, same;
};

TEST(HandStrengthComparison, GreaterLessAndSame) {
    const std::vector<StrengthCase> cases = {
        {"pair of Aces vs pair of Nines", 1, 6, 1, 1, true, false, false},
        // less-than looks at the main strength only.
        {"pair of Nines vs pair of Aces", 1, 1, 1, 6, false, false, false},
        {"flush vs carre, higher secondary", 4, 6, 5, 1, false, true, false},
        {"carre vs flush, lower secondary", 5, 1, 4, 6, true, false, false},
        {"pair vs high card", 1, 1, 0, 6, true, false, false},
        {"equal strengths", 2, 3, 2, 3, false, false, true},
        {"same main, lower secondary", 3, 2, 3, 5, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HS hs1(c.main1, c.secondary1, {});
        const HS hs2(c.main2, c.secondary2, {});
        EXPECT_EQ(hs1 > hs2, c.greater);
        EXPECT_EQ(hs1 < hs2, c.less);
        EXPECT_EQ(HS::Same(hs1, hs2), c.same);
        // Sameness has to be symmetric, so it is asked in both argument orders.
        EXPECT_EQ(HS::Same(hs2, hs1), c.same);
    }
}

TEST(HandStrengthComparison, EvaluatedPairOfAcesBeatsPairOfNines) {
    const HS aces = CardsHelper::GetStrengthOfPlayersHand(
        makeHand({{T::Ace, S::Hearts}, {T::Ace, S::Clubs}, {T::Ten, S::Diamonds}, {T::Jack, S::Spades}}));
    const HS nines = CardsHelper::GetStrengthOfPlayersHand(
        makeHand({{T::Nine, S::Hearts}, {T::Nine, S::Clubs}, {T::Queen, S::Diamonds}, {T::King, S::Spades}}));
    // Both hands have main strength 1, so the secondary decides: 6 for Aces against 1 for Nines.
    // nines < aces is still false, so code looking for the weaker hand can't replace a swapped
    // greater-than with less-than.
    EXPECT_TRUE(aces > nines);
    EXPECT_FALSE(nines > aces);
    EXPECT_FALSE(nines < aces);
    EXPECT_FALSE(HS::Same(aces, nines));
}

TEST(HandStrengthComparison, StrengthKeepsItsConstructorValues) {
    const auto cards = makeHand({{T::Jack, S::Clubs}, {T::Jack, S::Hearts}});
    // Two cards are enough here: the constructor takes the strengths as given and has no four-card
    // minimum, unlike the functions that evaluate a hand.
    const HS hs(1, 3, cards);
    EXPECT_EQ(hs.MainStrenght(), 1);
    EXPECT_EQ(hs.SecondaryStrenght(), 3);
    EXPECT_EQ(hs.CombinationCards(), cards);
}

struct KickerCase {
    std::string name;
    std::vector<Card> hand1, hand2;
    std::int32_t expected;
};

// The first difference from the top ends the comparison. In the King case the hands sort to Nine,
// Nine, Nine, King and Ten, Ten, Jack, Queen, so King over Queen makes hand 1 win although its
// other three cards are lower. Suits carry no weight, which is why equal types give -1.
TEST(CompareTwoHandsByKicker, DecidesFromTheTopDown) {
    const std::vector<KickerCase> cases = {
        {"Queen beats Jack under tied Aces",
         {{T::Nine, S::Hearts}, {T::Ten, S::Hearts}, {T::Jack, S::Hearts}, {T::Ace, S::Hearts}},
         {{T::Nine, S::Clubs}, {T::Ten, S::Clubs}, {T::Queen, S::Clubs}, {T::Ace, S::Clubs}}, 2},
        {"the same, hands swapped",
         {{T::Nine, S::Clubs}, {T::Ten, S::Clubs}, {T::Queen, S::Clubs}, {T::Ace, S::Clubs}},
         {{T::Nine, S::Hearts}, {T::Ten, S::Hearts}, {T::Jack, S::Hearts}, {T::Ace, S::Hearts}}, 1},
        {"hands are sorted first",
         {{T::Ace, S::Spades}, {T::Jack, S::Diamonds}, {T::Nine, S::Hearts}, {T::Ten, S::Clubs}},
         {{T::Queen, S::Hearts}, {T::Ace, S::Hearts}, {T::Ten, S::Hearts}, {T::Nine, S::Spades}}, 2},
        {"the top card decides before lower ones",
         {{T::Nine, S::Hearts}, {T::Nine, S::Clubs}, {T::Nine, S::Spades}, {T::King, S::Hearts}},
         {{T::Ten, S::Hearts}, {T::Ten, S::Clubs}, {T::Jack, S::Spades}, {T::Queen, S::Hearts}}, 1},
        {"the lowest card decides when the rest tie",
         {{T::Nine, S::Hearts}, {T::Jack, S::Hearts}, {T::Queen, S::Hearts}, {T::Ace, S::Hearts}},
         {{T::Ten, S::Clubs}, {T::Jack, S::Clubs}, {T::Queen, S::Clubs}, {T::Ace, S::Clubs}}, 2},
        {"same types, different suits tie",
         {{T::Nine, S::Hearts}, {T::Ten, S::Diamonds}, {T::King, S::Clubs}, {T::Ace, S::Spades}},
         {{T::Ace, S::Hearts}, {T::King, S::Diamonds}, {T::Ten, S::Spades}, {T::Nine, S::Clubs}}, -1},
        {"a hand against itself ties",
         {{T::Jack, S::Hearts}, {T::Jack, S::Diamonds}, {T::Ace, S::Clubs}, {T::Ace, S::Spades}},
         {{T::Jack, S::Hearts}, {T::Jack, S::Diamonds}, {T::Ace, S::Clubs}, {T::Ace, S::Spades}}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardsHelper::CompareTwoHandsByKicker(makeHand(c.hand1), makeHand(c.hand2)), c.expected);
    }
}

}  // namespace
