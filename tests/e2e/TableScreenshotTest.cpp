#include "OffscreenApp.h"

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
    e2e::OffscreenApp screen(GetParam().systemLanguage);
    auto& engine = screen.engine;
    auto& window = screen.window;

    const std::filesystem::path shot = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / GetParam().file;
    std::filesystem::remove(shot);
    bool saved = false;
    const bool played = e2e::playOneRoundWithTwoBots(
        engine,
        [&] { screen.frame(); }, [&] { screen.wait(); },
        [&] {
            // Let the dealt cards finish flying before the picture.
            for (int i = 0; i < 6; ++i) screen.frame();
            saved = window.saveScreenshot(shot);
        });
    EXPECT_TRUE(played);
    ASSERT_TRUE(saved);
    e2e::expectPicture(shot);
}

INSTANTIATE_TEST_SUITE_P(Languages, TableScreenshot,
                         ::testing::Values(Language{"English", "table-mid-round.png"},
                                           Language{"Arabic", "table-mid-round-arabic.png"}),
                         languageName);

}  // namespace
