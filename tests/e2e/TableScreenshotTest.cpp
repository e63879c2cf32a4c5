#include "OffscreenTable.h"

namespace {

struct Language {
    const char* systemLanguage;
    const char* file;
};

class TableScreenshot : public ::testing::TestWithParam<Language> {};

std::string languageName(const ::testing::TestParamInfo<Language>& language) {
    return language.param.systemLanguage;
}

// The table mid-round in a real (offscreen) window, in each language: screens/table.png and
// screens/table-ar.png, beside the other scenes of the tour. The table is private, so its code
// shows, and the picture is taken on a turn, so a seat counts its seconds.
TEST_P(TableScreenshot, TheTableMidRoundRendersOffscreen) {
    e2e::OffscreenTable table(GetParam().systemLanguage);
    const auto folder = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    const std::filesystem::path shot = folder / GetParam().file;
    std::filesystem::remove(shot);
    bool saved = false;
    const bool played = table.playOneRound([&] {
        // Let the dealt cards finish flying before the picture.
        table.frames(6);
        saved = table.window().saveScreenshot(shot);
    }, true);
    EXPECT_TRUE(played);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(e2e::isRealPng(shot));
}

INSTANTIATE_TEST_SUITE_P(Languages, TableScreenshot,
                         ::testing::Values(Language{"English", "table.png"},
                                           Language{"Arabic", "table-ar.png"}),
                         languageName);

}  // namespace
