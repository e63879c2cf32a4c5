/*
 * Checks that cards order by strength with the strongest first, both through CompareTo and through
 * the comparator used for sorting.
 */
#include "protocol/records/CardInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink {
namespace {

// Reduces a result to -1, 0 or 1, so the test depends on the sign of CompareTo and not on its
// size.
int sign(int value) { return (value > 0) - (value < 0); }

TEST(CardInfo, CompareToIsNegativeWhenThisCardIsStronger) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t self, other;
        int expectedSign;
    };
    // The pairs of extremes rule out comparing by plain subtraction: highest minus lowest does not
    // fit in 32 bits.
    const Case cases[] = {
        {14, 9, -1}, {9, 14, 1}, {10, 10, 0}, {0, -1, -1}, {highest, lowest, -1}, {lowest, highest, 1},
    };
    for (const auto& c : cases) {
        const CardInfo self{"Ace", "Hearts", c.self};
        const CardInfo other{"Nine", "Clubs", c.other};
        EXPECT_EQ(sign(self.CompareTo(other)), c.expectedSign) << c.self << " vs " << c.other;
    }
}

TEST(CardInfo, StableSortPutsTheStrongestFirstAndKeepsTiesInOrder) {
    // The suits serve as labels here, so cards of equal strength can be told apart after sorting.
    std::vector<CardInfo> hand{
        {"Nine", "first nine", 9}, {"Ace", "first ace", 14}, {"Nine", "second nine", 9},
        {"Queen", "queen", 12},    {"Ace", "second ace", 14},
    };
    std::stable_sort(hand.begin(), hand.end(), HighestStrengthFirst{});
    std::vector<std::string> order;
    for (const auto& card : hand) order.push_back(card.Suit);
    EXPECT_EQ(order, (std::vector<std::string>{"first ace", "second ace", "queen", "first nine", "second nine"}));
}

}  // namespace
}  // namespace QuorvexUtilities::ServerLink
