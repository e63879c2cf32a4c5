#include "TableSceneFixture.h"

#include "engine/Ui.h"
#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

struct Language {
    const char* systemLanguage;
    const char* suffix;  // of the file names
};

class DisconnectScreenshot : public ::testing::TestWithParam<Language> {};

std::string languageName(const ::testing::TestParamInfo<Language>& language) {
    return language.param.systemLanguage;
}

void expectPicture(const std::filesystem::path& shot) {
    std::ifstream png(shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << shot;
    EXPECT_GT(std::filesystem::file_size(shot), 10000u) << shot;
}

// The disconnect screen over the table once the backend has gone, then its question after the
// last attempt, in a real (offscreen) window, saved as build artefacts in each language.
TEST_P(DisconnectScreenshot, TheCoverAndTheQuestionRenderOffscreen) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QUICK_BACKEND", "software", 1);
    int argc = 1;
    char name[] = "e2e_disconnect_screenshot_tests";
    char* argv[] = {name, nullptr};
    platform::qt::Application application(argc, argv);

    engine::headless::TempFolder serverFolder;
    zembrik::testing::ServerProcess server(serverFolder.path() / "backend.sqlite", {"--time-scale", "10", "--seed", "3"});
    engine::headless::TestEngineOptions language;
    language.systemLanguage = GetParam().systemLanguage;
    engine::headless::TestEngine t(language);
    auto& engine = t.engine();
    const auto context = e2e::sceneContextFor(server);
    platform::qt::installServices(engine, {context.assetRoot, false});
    app::registerScenes(engine, context);

    platform::qt::WindowOptions options;
    options.assetRoot = context.assetRoot;
    options.width = 1280;
    options.height = 720;
    options.driveFrames = false;
    platform::qt::GameWindow window(engine, options);
    window.show();
    auto runUntil = [&](auto condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (std::chrono::steady_clock::now() < deadline) {
            window.runFrame(1.0f / 6);
            platform::qt::Application::processEvents();
            if (condition()) return true;
            engine.waitForWork(std::chrono::milliseconds(16));
        }
        return false;
    };

    engine.loadScene(app::kBootScene);
    ASSERT_TRUE(runUntil([] { return GameManager::Instance && GameManager::Instance->players.size() == 1; }));
    auto& addBot = engine.findScene(context.settings.scenes.game)->find("Game/HUD/AddBotButton")->require<engine::Button>();
    addBot.click();
    addBot.click();
    ASSERT_TRUE(runUntil([] { return GameManager::Instance->players.size() == 3; }));

    server.kill();
    const std::string screen = context.settings.scenes.disconnect;
    ASSERT_TRUE(runUntil([&] { return engine.findScene(screen) != nullptr; }));
    engine::Node& question = *engine.findScene(screen)->find("Disconnect/DisconnectFromServerPanel");
    const std::filesystem::path folder = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    for (const auto& [file, shown] : {std::pair{"disconnect", false}, std::pair{"disconnect-question", true}}) {
        const auto wanted = shown;
        ASSERT_TRUE(runUntil([&] { return question.activeInHierarchy() == wanted; })) << file;
        for (int i = 0; i < 3; ++i) {
            window.runFrame(1.0f / 60);
            platform::qt::Application::processEvents();
        }
        const auto shot = folder / (std::string(file) + GetParam().suffix + ".png");
        std::filesystem::remove(shot);
        ASSERT_TRUE(window.saveScreenshot(shot)) << shot;
        expectPicture(shot);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, DisconnectScreenshot,
                         ::testing::Values(Language{"English", ""}, Language{"Arabic", "-ar"}), languageName);

}  // namespace
