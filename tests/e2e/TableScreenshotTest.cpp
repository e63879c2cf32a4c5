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

// The table mid-round in a real (offscreen) window, saved as a build artefact, in each language.
TEST_P(TableScreenshot, TheTableMidRoundRendersOffscreen) {
    e2e::OffscreenTable table(GetParam().systemLanguage);
    const std::filesystem::path shot = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / GetParam().file;
    std::filesystem::remove(shot);
    bool saved = false;
    const bool played = table.playOneRound([&] {
        // Let the dealt cards finish flying before the picture.
        table.frames(6);
        saved = table.window().saveScreenshot(shot);
    });
    EXPECT_TRUE(played);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(e2e::isRealPng(shot));
}

INSTANTIATE_TEST_SUITE_P(Languages, TableScreenshot,
                         ::testing::Values(Language{"English", "table-mid-round.png"},
                                           Language{"Arabic", "table-mid-round-arabic.png"}),
                         languageName);

}  // namespace
