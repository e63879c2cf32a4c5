// The daily reward's pop-up: shown with the backend's day when the profile says it is ready.

#include "RewardsFixture.h"

namespace {

// The two fields of the backend's daily record that the cases vary; `day` counts from 1.
struct Daily {
    int day;
    bool ready;
};

struct DailyRewardPanelTest : rewardstest::RewardsFixture, ::testing::WithParamInterface<Daily> {};

// For day 3 only the row at index 2, titled "Day 3", may be selected, while the jackpot background
// stays on the last row whatever the day.
TEST_P(DailyRewardPanelTest, ShowsTheBackendsDayAmongTheSeriesWithTheJackpotLast) {
    const Daily daily = GetParam();
    profile(R"({"state":0,"rest":60,"reward":1000})",
            R"({"day":)" + std::to_string(daily.day) + R"(,"ready":)" + (daily.ready ? "true" : "false") + "}");
    ASSERT_EQ(shown("DailyRewardPanel"), daily.ready);
    // A reward that is not ready has no pop-up, so there are no rows to look at.
    if (!daily.ready) return;
    const auto& rows = node("DailyRewardPanel/Rows").children();
    // Fatal, because the checks below index the first row and count back from the last.
    ASSERT_EQ(rows.size(), 7u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i]->name());
        EXPECT_EQ(rows[i]->child("Title").require<engine::Text>().text, "Day " + std::to_string(i + 1));
        EXPECT_EQ(rows[i]->child("SelectedBackground").activeSelf(), static_cast<int>(i) == daily.day - 1);
        EXPECT_EQ(rows[i]->child("JackpotBackground").activeSelf(), i == rows.size() - 1);
    }
    EXPECT_FALSE(rows[0]->child("Amount").require<engine::Text>().text->empty());
    ASSERT_TRUE(press("DailyRewardPanel/OkButton"));
    EXPECT_FALSE(shown("DailyRewardPanel"));
    // The message is evaluated only on failure, so `front()` is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

INSTANTIATE_TEST_SUITE_P(Days, DailyRewardPanelTest,
                         ::testing::Values(Daily{1, true}, Daily{3, true}, Daily{7, true}, Daily{4, false}),
                         [](const ::testing::TestParamInfo<Daily>& d) {
                             // GoogleTest allows only letters, digits and underscores here, and
                             // names must be unique.
                             return "Day" + std::to_string(d.param.day) + (d.param.ready ? "Ready" : "NotReady");
                         });

using DailyRewardOutOfSeries = rewardstest::RewardsFixture;

TEST_F(DailyRewardOutOfSeries, ADayOutsideTheSeriesShowsTheRowsUnselectedAndSaysSo) {
    // Day 9 would select index 8, past the seven rows.
    profile(R"({"state":0,"rest":60,"reward":1000})", R"({"day":9,"ready":true})");
    ASSERT_TRUE(shown("DailyRewardPanel"));
    for (const auto& row : node("DailyRewardPanel/Rows").children()) EXPECT_FALSE(row->child("SelectedBackground").activeSelf());
    EXPECT_TRUE(warned("day 9 is outside the series of 7 days"));
}

}  // namespace
