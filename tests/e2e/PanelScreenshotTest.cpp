#include "OffscreenTable.h"

#include "app/scenes/LocalizedLabels.h"
#include "diagnostics/LogsPanel.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/CustomToggle.h"
#include "social/FriendRow.h"
#include "social/FriendsManager.h"
#include "table/PlayerPrefab.h"
#include "table/hud/GameHUD.h"

namespace {

struct Language {
    const char* systemLanguage;
    const char* suffix;
};

class PanelScreenshot : public ::testing::TestWithParam<Language> {};

std::string languageName(const ::testing::TestParamInfo<Language>& language) { return language.param.systemLanguage; }

// Friends as the backend lists them: one online at a table, some online, some away; more than
// the list's area holds, so it scrolls.
constexpr const char* FRIENDS = R"({"friends":[
  {"_id":"f1","display_name":"Samira","online":true,"table_info":{"lobby_code":482913}},
  {"_id":"f2","display_name":"Karim","online":true,"table_info":{"lobby_code":0}},
  {"_id":"f3","display_name":"Lina","online":false,"table_info":{"lobby_code":0}},
  {"_id":"f4","display_name":"Omar","online":true,"table_info":{"lobby_code":0}},
  {"_id":"f5","display_name":"Yasmin","online":false,"table_info":{"lobby_code":0}},
  {"_id":"f6","display_name":"Tarek","online":false,"table_info":{"lobby_code":0}}],"next":false,"state":0})";

constexpr const char* REQUESTS = R"({"friends":[
  {"_id":"r1","display_name":"Nadia","online":true,"table_info":{"lobby_code":0}},
  {"_id":"r2","display_name":"Hassan","online":false,"table_info":{"lobby_code":0}}],"next":false,"state":2})";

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
        // The report's question over the dimmed window, then what the backend made of it.
        const auto profilePath = [&](const std::string& path) { return engine.activeScene().find("Game/ProfilePanel/" + path); };
        ASSERT_TRUE(profilePath("ShowReportButton")->require<engine::Button>().click());
        shoot("ProfilePanel-report");
        ASSERT_TRUE(profilePath("ReportPanel/ReportButton")->require<engine::Button>().click());
        for (int i = 0; i < 200 && !profilePath("ReportNotice")->activeSelf(); ++i) {
            table.frames(1);
            engine.waitForWork(std::chrono::milliseconds(16));
        }
        EXPECT_TRUE(profilePath("ReportNotice")->activeSelf()) << "the backend's answer is not said";
        ASSERT_TRUE(profilePath("ShowReportButton")->require<engine::Button>().click());
        shoot("ProfilePanel-reported");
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
        // The invite chooser: two friends chosen, the invite button up, the list scrolled on.
        auto& friends = engine.activeScene().find("Game/FriendsPanel")->require<QuorvexUtilities::Friends::FriendsManager>();
        ASSERT_GE(friends.rows.size(), 4u);
        friends.rows[1]->inviteToggle->setIsOn(true);
        friends.rows[3]->inviteToggle->setIsOn(true);
        ASSERT_TRUE(engine.activeScene().find("Game/FriendsPanel/ScrollDownButton")->require<engine::Button>().click());
        shoot("FriendsInvite");
        // The requests that wait, each with its answers.
        auto& requests = engine.activeScene().find("Game/FriendsPanel/RequestsTab")->require<QuorvexUtilities::CustomToggle>();
        auto& friendsProxy = NetworkManager::Instance->proxyManager.friendsProxy;
        bool backendListed = false;  // its own (empty) list first; these requests replace it
        friendsProxy.onPendingInvitationsReceived.subscribe(&backendListed, [&](const auto&) { backendListed = true; });
        friends.showPending(&requests);
        for (int i = 0; i < 100 && !backendListed; ++i) {
            table.frames(1);
            engine.waitForWork(std::chrono::milliseconds(16));
        }
        friendsProxy.onPendingInvitationsReceived.unsubscribe(&backendListed);
        EXPECT_TRUE(backendListed);
        friendsProxy.pendingInvitationsReceived(REQUESTS);
        shoot("FriendsRequests");
        hud->hidePanels();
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
    ASSERT_EQ(saved.size(), 8u);
    for (const auto& shot : saved) EXPECT_TRUE(e2e::isRealPng(shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelScreenshot,
                         ::testing::Values(Language{"English", ""}, Language{"Arabic", "-ar"}), languageName);

}  // namespace
