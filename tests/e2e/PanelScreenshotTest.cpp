#include "TableSceneFixture.h"

#include "engine/Node.h"
#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"
#include "table/PlayerPrefab.h"
#include "table/hud/GameHUD.h"

#include <cstdlib>
#include <fstream>

namespace {

struct Language {
    const char* systemLanguage;
    const char* suffix;
};

class PanelScreenshot : public ::testing::TestWithParam<Language> {};

std::string languageName(const ::testing::TestParamInfo<Language>& language) { return language.param.systemLanguage; }

// Friends as the backend lists them: one online at a table, one online, one away.
constexpr const char* FRIENDS = R"({"friends":[
  {"_id":"f1","display_name":"Samira","online":true,"table_info":{"lobby_code":482913}},
  {"_id":"f2","display_name":"Karim","online":true,"table_info":{"lobby_code":0}},
  {"_id":"f3","display_name":"Lina","online":false,"table_info":{"lobby_code":0}}],"next":false,"state":0})";

bool isPng(const std::filesystem::path& file) {
    std::ifstream png(file, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    return std::string(magic + 1, 3) == "PNG" && std::filesystem::file_size(file) > 10000u;
}

// The table's player profile and friends screen in a real (offscreen) window, saved as build
// artefacts in each language: build/screens/<panel><suffix>.png.
TEST_P(PanelScreenshot, TheProfileAndFriendsPanelsRenderOffscreen) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("QT_QUICK_BACKEND", "software", 1);
    int argc = 1;
    char name[] = "e2e_panel_screenshot_tests";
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

    const auto folder = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> saved;
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window.runFrame(1.0f / 6);
            platform::qt::Application::processEvents();
        }
    };
    const auto shoot = [&](const std::string& panel) {
        frames(4);
        const auto shot = folder / (panel + GetParam().suffix + ".png");
        std::filesystem::remove(shot);
        if (window.saveScreenshot(shot)) saved.push_back(shot);
    };
    const bool played = e2e::playOneRoundWithTwoBots(
        engine, [&] { frames(1); }, [&] { engine.waitForWork(std::chrono::milliseconds(16)); },
        [&] {
            GameManager* table = GameManager::Instance;
            ASSERT_NE(table, nullptr);
            ASSERT_GE(table->players().size(), 2u);
            table->players()[1]->ViewProfile();  // a bot's seat
            shoot("ProfilePanel");
            auto* hud = engine.activeScene().find("Game/HUD")->get<GameHUD>();
            ASSERT_NE(hud, nullptr);
            hud->showFriendsPanel();
            // The backend's own (empty) list comes first; these friends replace it.
            for (int i = 0; i < 20; ++i) {
                frames(1);
                engine.waitForWork(std::chrono::milliseconds(16));
            }
            NetworkManager::Instance->proxyManager.friendsProxy.friendsReceived(FRIENDS);
            shoot("FriendsPanel");
            hud->hidePanels();
        });
    EXPECT_TRUE(played);
    ASSERT_EQ(saved.size(), 2u);
    for (const auto& shot : saved) EXPECT_TRUE(isPng(shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelScreenshot,
                         ::testing::Values(Language{"English", ""}, Language{"Arabic", "-ar"}), languageName);

}  // namespace
