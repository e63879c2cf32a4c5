/*
 * Opens the table's rules and exit panels, presses their buttons and checks what each press leaves
 * behind: whether the panel is still active, which calls reached the recorded backend and which
 * scene is loaded. Leaving is tried with the backend silent, refusing and accepting, and once with
 * no NetworkManager at all; each time the menu scene has to be loaded after the frame that follows
 * the press.
 */
#include "HudFixture.h"

#include "protocol/records/ProtocolNames.h"

#include <gtest/gtest.h>

namespace {

using QuorvexUtilities::ServerLink::ServerRequest;

class PanelsTest : public hudtest::HudFixture {};

TEST_F(PanelsTest, TheRulesAndExitPanelsCloseWithTheirCloseButtons) {
    enterTable();
    struct Case {
        void (GameHUD::*open)();
        engine::Component* panel;
        std::string button;
    };
    const std::vector<Case> cases = {
        {&GameHUD::showRules, rules, std::string("RulesPanel/") + RulesPanel::CLOSE_BUTTON},
        {&GameHUD::showExitPanel, exitPanel, std::string("ExitPanel/") + ExitPanel::CLOSE_BUTTON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        (hud->*c.open)();
        ASSERT_TRUE(c.panel->node().activeSelf());
        EXPECT_TRUE(press(c.button));
        EXPECT_FALSE(c.panel->node().activeSelf());
    }
    // Closing is purely local: it sends no call and leaves the table's scene loaded.
    EXPECT_TRUE(rpcIds().empty());
    EXPECT_EQ(e.loadedScenes(), std::vector<std::string>{"Game"});
}

TEST_F(PanelsTest, LeavingTellsTheBackendAndLoadsTheMainMenuAtOnceWhateverTheAnswer) {
    struct Case {
        const char* name;
        std::string scene;
        std::function<void()> answer;
    };
    const std::vector<Case> cases = {
        {"no answer", "MainMenu", [] {}},
        {"refused", "MainMenu", [this] { refuse(backend->rpcs.size() - 1, 500, 13, "left already"); }},
        {"accepted", "MainMenu", [this] { answer(backend->rpcs.size() - 1, "{}"); }},
        {"menu scene from the settings", "Lobby", [] {}},
    };
    // The last case names this scene, so it is registered before that case can ask for it.
    e.registerScene("Lobby", [](engine::Scene& s) { s.createRoot("LobbyCanvas"); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mainMenuScene = c.scene;
        enterTable();
        // Proves that the menu scene of the previous case is gone, so the scene found after the
        // press was loaded by this case.
        ASSERT_EQ(e.loadedScenes(), std::vector<std::string>{"Game"});
        // Only growth from here counts. The press must add exactly one call, since the answers
        // address it as the last entry, size() - 1.
        const auto before = backend->rpcs.size();
        hud->showExitPanel();

        EXPECT_TRUE(press(std::string("ExitPanel/") + ExitPanel::LEAVE_BUTTON));
        ASSERT_EQ(backend->rpcs.size(), before + 1);
        EXPECT_EQ(backend->rpcs.back().id, ServerRequest::LEAVE_LOBBY);
        EXPECT_EQ(backend->rpcs.back().id, "left_table");
        EXPECT_EQ(backend->rpcs.back().payload, "{}");
        e.runFrame(0.02f);  // the load asked for in the frame of the press
        EXPECT_EQ(e.loadedScenes(), std::vector<std::string>{c.scene});

        c.answer();
        e.runFrame(0.02f);
        EXPECT_EQ(e.loadedScenes(), std::vector<std::string>{c.scene});
    }
}

TEST_F(PanelsTest, WithoutTheServerLinkLeavingStillGoesBackToTheMenu) {
    enterTable();
    network->node().destroy();
    e.runFrame(0.02f);
    // Makes sure the press below really runs without the link.
    ASSERT_EQ(NetworkManager::Instance, nullptr);
    hud->showExitPanel();
    EXPECT_TRUE(press(std::string("ExitPanel/") + ExitPanel::LEAVE_BUTTON));
    e.runFrame(0.02f);
    EXPECT_EQ(e.loadedScenes(), std::vector<std::string>{"MainMenu"});
    EXPECT_FALSE(lines(engine::LogType::Error).empty());
}

}  // namespace
