#include "OffscreenTable.h"

#include "app/scenes/LocalizedLabels.h"
#include "diagnostics/LogsPanel.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "table/PlayerPrefab.h"
#include "table/hud/GameHUD.h"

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

// The table's player profile, its friends screen, its media settings and the log viewer in a real (offscreen) window, saved as build
// artefacts in each language: build/screens/<panel><suffix>.png.
TEST_P(PanelScreenshot, TheProfileFriendsMediaAndLogPanelsRenderOffscreen) {
    e2e::OffscreenTable table(GetParam().systemLanguage);
    auto& engine = table.engine();
    const auto folder = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> saved;
    const auto shoot = [&](const std::string& panel) {
        table.frames(4);
        const auto shot = folder / (panel + GetParam().suffix + ".png");
        std::filesystem::remove(shot);
        if (table.window().saveScreenshot(shot)) saved.push_back(shot);
    };
    const bool played = table.playOneRound([&] {
        GameManager* game = GameManager::Instance;
        ASSERT_NE(game, nullptr);
        ASSERT_GE(game->players().size(), 2u);
        game->players()[1]->ViewProfile();  // a bot's seat
        shoot("ProfilePanel");
        auto* hud = engine.activeScene().find("Game/HUD")->get<GameHUD>();
        ASSERT_NE(hud, nullptr);
        hud->showFriendsPanel();
        // The backend's own (empty) list comes first; these friends replace it.
        for (int i = 0; i < 20; ++i) {
            table.frames(1);
            engine.waitForWork(std::chrono::milliseconds(16));
        }
        NetworkManager::Instance->proxyManager.friendsProxy.friendsReceived(FRIENDS);
        shoot("FriendsPanel");
        hud->showSettingsPanel();
        shoot("SettingsPanel");
        hud->hidePanels();
        // The log viewer has no scene yet: its own layout over the table.
        engine::loadLayout(engine.activeScene(), std::filesystem::path(ZEMBRIK_TEST_ASSETS_DIR) / "layouts/LogsPanel.json");
        engine::Node* logs = engine.activeScene().find("LogsPanel");
        ASSERT_NE(logs, nullptr);
        app::localizeLabels(*logs);
        logs->add<LogsPanel>();
        logs->setActive(true);
        shoot("LogsPanel");
    });
    EXPECT_TRUE(played);
    ASSERT_EQ(saved.size(), 4u);
    for (const auto& shot : saved) EXPECT_TRUE(e2e::isRealPng(shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelScreenshot,
                         ::testing::Values(Language{"English", ""}, Language{"Arabic", "-ar"}), languageName);

}  // namespace
