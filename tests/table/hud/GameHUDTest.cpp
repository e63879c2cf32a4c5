/*
 * Checks which panels are left showing after each way of opening or closing one, and what the
 * display does with its own buttons and with missing parts. Most tests run in a loaded table and
 * follow one pattern: force some panels open, call a method or press a button, then compare the
 * six flags that shown() returns. The rule behind the expected values is that opening a panel
 * closes the others, except the exit panel, which stays as it was. The layout tests instead load a
 * bare scene and read the log.
 */
#include "HudFixture.h"

#include "protocol/records/ProtocolNames.h"

#include <gtest/gtest.h>

namespace {

using QuorvexUtilities::ServerLink::ServerRequest;

class GameHUDTest : public hudtest::HudFixture {
protected:
    // The base only registers the scene. enterTable loads it, and until then hud and the panel
    // pointers are null.
    void SetUp() override {
        HudFixture::SetUp();
        enterTable();
    }
};

// profile, rules, menu, friends, settings, exit
using Shown = std::vector<bool>;

TEST_F(GameHUDTest, EachPanelOpensAloneAndLeavesAnOpenExitPanelAsItIs) {
    struct Case {
        const char* name;
        void (GameHUD::*open)();
        Shown expected;  // with the exit panel open before
    };
    // The last flag is true in each row because the exit panel was open beforehand and none of
    // these calls closes it.
    const std::vector<Case> cases = {
        {"settings", &GameHUD::showSettingsPanel, {false, false, false, false, true, true}},
        {"rules", &GameHUD::showRules, {false, true, false, false, false, true}},
        {"menu", &GameHUD::showMenuPanel, {false, false, true, false, false, true}},
        {"friends", &GameHUD::showFriendsPanel, {false, false, false, true, false, true}},
        {"exit", &GameHUD::showExitPanel, {false, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened anew for each case, since the previous call closed most of them.
        open({profile, &rules->node(), &menu->node(), friends, settings, &exitPanel->node()});
        (hud->*c.open)();
        EXPECT_EQ(shown(), c.expected);
    }
}

TEST_F(GameHUDTest, TheExitPanelOpensOverTheOthersWhichClose) {
    open({&menu->node()});
    hud->showExitPanel();
    EXPECT_EQ(shown(), (Shown{false, false, false, false, false, true}));
}

TEST_F(GameHUDTest, HidePanelsClosesAllButTheExitPanel) {
    open({profile, &rules->node(), &menu->node(), friends, settings, &exitPanel->node()});
    hud->hidePanels();
    EXPECT_EQ(shown(), (Shown{false, false, false, false, false, true}));
    // The second half starts with the exit panel closed, to show that hidePanels leaves it alone
    // and does not open it.
    exitPanel->node().setActive(false);
    open({settings});
    hud->hidePanels();
    EXPECT_EQ(shown(), (Shown{false, false, false, false, false, false}));
}

TEST_F(GameHUDTest, TheDisplaysButtonsOpenTheirPanels) {
    struct Case {
        const char* button;
        Shown expected;  // with the profile panel open before
    };
    const std::vector<Case> cases = {
        {GameHUD::MENU_BUTTON, {false, false, true, false, false, false}},
        {GameHUD::SETTINGS_BUTTON, {false, false, false, false, true, false}},
        {GameHUD::FRIENDS_BUTTON, {false, false, false, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // open() closes nothing, so from the second case on the panel of the previous case is
        // still showing beside the profile. The press has to close both.
        open({profile});
        EXPECT_TRUE(press(c.button));
        EXPECT_EQ(shown(), c.expected);
    }
}

TEST_F(GameHUDTest, TheAddBotButtonAsksTheBackendForOneBot) {
    // Requests sent while connecting may already be in the list, so the test counts from here.
    const auto before = backend->rpcs.size();
    EXPECT_TRUE(press(GameHUD::ADD_BOT_BUTTON));
    ASSERT_EQ(backend->rpcs.size(), before + 1);
    EXPECT_EQ(backend->rpcs.back().id, ServerRequest::ADD_BOTS);
    EXPECT_EQ(backend->rpcs.back().payload, R"({"count":1})");
}

TEST_F(GameHUDTest, TheCallDisconnectIconIsFoundUnderTheDisplay) {
    ASSERT_NE(hud->callDisconnectIcon, nullptr);
    // The fixture never assigns this field, so the display must have looked the icon up itself,
    // and found it although it is inactive.
    EXPECT_EQ(hud->callDisconnectIcon, hud->node().find(GameHUD::CALL_DISCONNECT_ICON));
    EXPECT_FALSE(hud->callDisconnectIcon->activeSelf());
}

TEST_F(GameHUDTest, APanelThatTheTableDoesNotHaveIsReportedAndTheOthersStillClose) {
    // With the target gone the call still hides the menu first, then logs one warning in place of
    // opening anything.
    hud->friendsPanel = nullptr;
    open({&menu->node()});
    const auto warningsBefore = lines(engine::LogType::Warning).size();
    hud->showFriendsPanel();
    EXPECT_FALSE(menu->node().activeSelf());
    EXPECT_EQ(lines(engine::LogType::Warning).size(), warningsBefore + 1);
}

// Does not enter the table, so each test can supply its own layout.
class GameHUDLayoutTest : public hudtest::HudFixture {};

TEST_F(GameHUDLayoutTest, ElementsMissingFromTheLayoutAreNamedWithTheirPaths) {
    // The root has the display and no children, so each of its lookups fails and is logged with
    // the element's kind and full path.
    e.registerScene("Bare", [](engine::Scene& s) {
        auto& node = s.createRoot("HUD");
        node.add<GameHUD>();
    });
    e.loadScene("Bare");
    e.runFrame(0.02f);
    const auto errors = lines(engine::LogType::Error);
    // Each message is searched for by itself, so their order and any other errors in the log do
    // not matter.
    for (const char* expected : {"The layout has no Button 'HUD/MenuButton'", "The layout has no Button 'HUD/SettingsButton'",
                                 "The layout has no Button 'HUD/FriendsButton'", "The layout has no Button 'HUD/AddBotButton'",
                                 "The layout has no node 'HUD/CallDisconnectIcon'"})
        EXPECT_NE(std::find(errors.begin(), errors.end(), expected), errors.end()) << expected;
}

}  // namespace
