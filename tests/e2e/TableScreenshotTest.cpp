#include "OffscreenWindow.h"
#include "TableSceneFixture.h"

#include "platform/qt/Services.h"

#include <fstream>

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
    e2e::OffscreenApplication application;

    engine::headless::TempFolder serverFolder;
    zembrik::testing::ServerProcess server(serverFolder.path() / "backend.sqlite", {"--time-scale", "10", "--seed", "3"});
    engine::headless::TestEngineOptions language;
    language.systemLanguage = GetParam().systemLanguage;
    engine::headless::TestEngine t(language);
    auto& engine = t.engine();
    const auto context = e2e::sceneContextFor(server);
    platform::qt::installServices(engine, {context.assetRoot, false});
    app::registerScenes(engine, context);

    platform::qt::GameWindow window(engine, e2e::offscreenWindowOptions(context.assetRoot));
    window.show();

    const std::filesystem::path shot = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / GetParam().file;
    std::filesystem::remove(shot);
    bool saved = false;
    const bool played = e2e::playOneRoundWithTwoBots(
        engine,
        [&] {
            window.runFrame(1.0f / 6);
            platform::qt::Application::processEvents();
        },
        [&] { engine.waitForWork(std::chrono::milliseconds(16)); },
        [&] {
            // Let the dealt cards finish flying before the picture.
            for (int i = 0; i < 6; ++i) {
                window.runFrame(1.0f / 6);
                platform::qt::Application::processEvents();
            }
            saved = window.saveScreenshot(shot);
        });
    EXPECT_TRUE(played);
    ASSERT_TRUE(saved);
    std::ifstream png(shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);  // a real picture, not an empty frame
}

INSTANTIATE_TEST_SUITE_P(Languages, TableScreenshot,
                         ::testing::Values(Language{"English", "table-mid-round.png"},
                                           Language{"Arabic", "table-mid-round-arabic.png"}),
                         languageName);

}  // namespace
