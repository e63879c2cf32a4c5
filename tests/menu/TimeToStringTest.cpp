/*
 * Checks the text that MyUtilities::TimeToString gives for a number of seconds, one table row per
 * test, with rows on both sides of the carries into minutes, hours and days.
 */
#include "menu/MyUtilities.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct TimeCase {
    std::int32_t seconds;
    const char* text;
};

class TimeToStringTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeToStringTest, CountdownForm) { EXPECT_EQ(MyUtilities::TimeToString(GetParam().seconds), GetParam().text); }

// The day part appears only from 86400 on, and shorter times have none. 90061 is 86400 + 3600 + 60
// + 1, hence "1d 01:01:01". The largest value, 2147483647, is 24855 days and 11647 seconds, which
// are 03:14:07.
INSTANTIATE_TEST_SUITE_P(Durations, TimeToStringTest,
                         ::testing::Values(TimeCase{0, "00:00:00"}, TimeCase{1, "00:00:01"}, TimeCase{59, "00:00:59"},
                                           TimeCase{60, "00:01:00"}, TimeCase{3599, "00:59:59"},
                                           TimeCase{3600, "01:00:00"}, TimeCase{3661, "01:01:01"},
                                           TimeCase{36000, "10:00:00"}, TimeCase{86399, "23:59:59"},
                                           TimeCase{86400, "1d 00:00:00"}, TimeCase{90061, "1d 01:01:01"},
                                           TimeCase{100 * 86400 + 1, "100d 00:00:01"},
                                           TimeCase{std::numeric_limits<std::int32_t>::max(), "24855d 03:14:07"},
                                           // A countdown past its end never shows negative parts.
                                           TimeCase{-1, "00:00:00"}, TimeCase{-90061, "00:00:00"},
                                           TimeCase{std::numeric_limits<std::int32_t>::min(), "00:00:00"}));

}  // namespace
