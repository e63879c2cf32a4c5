#include "OffscreenTable.h"
#include "ScreenTour.h"

namespace {

struct Language {
    const char* systemLanguage;
};

class TableScreenshot : public ::testing::TestWithParam<Language> {};

std::string languageName(const ::testing::TestParamInfo<Language>& language) {
    return language.param.systemLanguage;
}

// The table mid-round in a real (offscreen) window, in each language and at every size class:
// screens/<size>/table.png and table-ar.png, beside the other scenes of the tour. The table is private, so its code
// shows, and the picture is taken on a turn, so a seat counts its seconds.
TEST_P(TableScreenshot, TheTableMidRoundRendersOffscreen) {
    e2e::OffscreenTable table(GetParam().systemLanguage);
    e2e::ScreenTour tour(table.window(), table.engine(), GetParam().systemLanguage,
                         std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / "screens", [&] { table.frame(1.0f / 60); });
    bool saved = false;
    const bool played = table.playOneRound([&] {
        // Let the dealt cards finish flying before the picture.
        table.frames(6);
        saved = tour.shoot("table");
    }, true);
    EXPECT_TRUE(played);
    EXPECT_TRUE(saved);
    tour.checkAudit();
}

INSTANTIATE_TEST_SUITE_P(Languages, TableScreenshot,
                         ::testing::Values(Language{"English"}, Language{"Arabic"}),
                         languageName);

}  // namespace
