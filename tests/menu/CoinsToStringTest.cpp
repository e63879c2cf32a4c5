/*
 * Checks two ways of turning a float amount of coins into text: a short form with K and M
 * suffixes, and a full form with commas between groups of three digits. Both suites share one case
 * struct, and each table feeds the single assertion of its test body, so a new rule is covered by
 * adding a row.
 */
#include "menu/MyUtilities.h"

#include <gtest/gtest.h>

namespace {

// A float holds every whole number only up to 16,777,216. The literal 123456789.0f is stored as
// 123456792, so expected texts for large amounts must allow for that.
struct CoinsCase {
    float amount;
    const char* text;
};

class CoinsToStringTest : public ::testing::TestWithParam<CoinsCase> {};

// Cutting and rounding differ for 1999, which must read 1.9K and not 2.0K.
TEST_P(CoinsToStringTest, ShortFormCutsToTheTenth) {
    EXPECT_EQ(MyUtilities::coinsToString(GetParam().amount), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Amounts, CoinsToStringTest,
                         ::testing::Values(
                             // Plain form up to and including 1000.
                             CoinsCase{0, "0"}, CoinsCase{7, "7"}, CoinsCase{999, "999"}, CoinsCase{1000, "1000"},
                             CoinsCase{12.5f, "12.5"}, CoinsCase{999.5f, "999.5"}, CoinsCase{-0.0f, "0"},
                             // Negative amounts stay plain, whatever their size.
                             CoinsCase{-5, "-5"}, CoinsCase{-5000, "-5000"}, CoinsCase{-2345678, "-2345678"},
                             CoinsCase{-123456789.0f, "-1.234568E+08"},
                             // Thousands: strictly above 1000, cut, never rounded up.
                             CoinsCase{1000.5f, "1.0K"}, CoinsCase{1001, "1.0K"}, CoinsCase{1099, "1.0K"},
                             CoinsCase{1100, "1.1K"}, CoinsCase{1999, "1.9K"}, CoinsCase{15550, "15.5K"},
                             CoinsCase{999999, "999.9K"}, CoinsCase{1000000, "1000.0K"},
                             // Millions: strictly above 1 000 000.
                             CoinsCase{1000001, "1.0M"}, CoinsCase{1099999, "1.0M"}, CoinsCase{2345678, "2.3M"},
                             CoinsCase{10000000, "10.0M"}, CoinsCase{123456789.0f, "123.4M"}));

class GroupedCoinsTest : public ::testing::TestWithParam<CoinsCase> {};

// The fraction is dropped, so 1250.9 reads 1,250. The minus sign does not count as a digit: -999
// gets no comma.
TEST_P(GroupedCoinsTest, EveryWholeCoinInGroupsOfThree) {
    EXPECT_EQ(MyUtilities::groupedCoins(GetParam().amount), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Amounts, GroupedCoinsTest,
                         ::testing::Values(CoinsCase{0, "0"}, CoinsCase{-0.0f, "0"}, CoinsCase{999, "999"},
                                           CoinsCase{1000, "1,000"}, CoinsCase{1200, "1,200"},
                                           CoinsCase{1250.9f, "1,250"}, CoinsCase{100000, "100,000"},
                                           CoinsCase{1234567, "1,234,567"}, CoinsCase{-1200, "-1,200"},
                                           CoinsCase{-999, "-999"}));

}  // namespace
