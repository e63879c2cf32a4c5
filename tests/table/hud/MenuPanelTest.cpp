/*
 * Checks the in-game menu and the table code badge against a table scene that is already open. The
 * menu is shown by the time a test body starts, but no table has been announced; sitAtTable does
 * that by delivering a lobby message with a code and a privacy flag. From there the tests press
 * buttons or flip switches and compare the visible panels, stored preferences, clipboard,
 * analytics lines and backend calls.
 */
#include "HudFixture.h"

#include "localization/LocalizationManager.h"
#include "menu/MyUtilities.h"

#include <gtest/gtest.h>

namespace {

class MenuPanelTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        enterTable();
        hud->showMenuPanel();
    }

    // Can be called repeatedly to change the code or the privacy of the table. The wait for a
    // table has to be announced before the message arrives, so the order of these two calls
    // matters.
    void sitAtTable(int code, bool isPrivate = true) {
        network->proxyManager.roomProxy.awaitTable();  // as a join would
        notify("lobby-players", R"({"list_players":[],"lobby_code":)" + std::to_string(code) +
                                    R"(,"lobby_id":"lobby-1","max_bet":100,"min_bet":10,"is_private":)" +
                                    (isPrivate ? "true" : "false") + "}");
    }
    bool pressInMenu(const std::string& name) { return press(std::string("MenuPanel/") + name); }
};

using Shown = std::vector<bool>;  // profile, rules, menu, friends, settings, exit

TEST_F(MenuPanelTest, ItsButtonsOpenTheRulesOrTheExitPanelOrCloseTheMenu) {
    struct Case {
        const char* button;
        Shown expected;
    };
    const std::vector<Case> cases = {
        {MenuPanel::HAND_RANK_BUTTON, {false, true, false, false, false, false}},
        {MenuPanel::EXIT_BUTTON, {false, false, false, false, false, true}},
        {MenuPanel::CLOSE_BUTTON, {false, false, false, false, false, false}},
    };
    // The previous case leaves its own panel open, so everything is closed and the menu reopened
    // first. The expected rows also show that each of these buttons closes the menu itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        hud->hidePanels();
        exitPanel->hide();
        hud->showMenuPanel();
        EXPECT_TRUE(pressInMenu(c.button));
        EXPECT_EQ(shown(), c.expected);
    }
}

TEST_F(MenuPanelTest, TheSoundSwitchTurnsTheEffectsOffAndOnAndStoresTheChoice) {
    struct Case {
        bool isOn;
        int stored;
    };
    auto& toggle = hud->node().child(std::string("MenuPanel/") + MenuPanel::SOUND_TOGGLE).require<engine::Toggle>();
    EXPECT_EQ(menu->soundToggle, &toggle);
    EXPECT_TRUE(toggle.isOn());  // the layout's position; the stored choice is not read into it
    EXPECT_FALSE(e.preferences().hasKey(AudioManager::FXAUDIOKEY));
    // Going off, on and off again checks both directions, including a stored 1 being overwritten
    // by 0. The default of -1 tells a missing key from a stored 0.
    for (const auto& c : {Case{false, 0}, Case{true, 1}, Case{false, 0}}) {
        toggle.setIsOn(c.isOn);
        EXPECT_EQ(audio->HasFX(), c.isOn);
        EXPECT_EQ(e.preferences().getInt(AudioManager::FXAUDIOKEY, -1), c.stored);
        // Saved at once: a new run reads the same choice.
        engine::Preferences reloaded(e.preferences().file(), e.log());
        // Reads through a second Preferences object on the same file, so a value held only in
        // memory would fail here.
        EXPECT_EQ(reloaded.getInt(AudioManager::FXAUDIOKEY, -1), c.stored);
    }
}

TEST_F(MenuPanelTest, SharingPutsTheTablesCodeOnTheClipboardShowsTheToastAndSendsTheEvent) {
    sitAtTable(483920);
    auto* toast = hud->node().find(std::string("MenuPanel/") + MenuPanel::SHARE_TOAST);
    ASSERT_NE(toast, nullptr);
    EXPECT_FALSE(toast->activeSelf());
    EXPECT_TRUE(pressInMenu(MenuPanel::SHARE_BUTTON));

    // The sentence carries the code from sitAtTable, followed by the fixture's SHARE_NOTE;
    // changing either text means changing this one.
    EXPECT_EQ(system->clipboard,
              "My private table code is 483920, please join me on Zembrik now! [Zembrik is coming to the app stores "
              "soon: https://zembrik.invalid/download]");
    EXPECT_TRUE(toast->activeSelf());
    const auto events = eventLines();
    // Exactly one line also means that entering the table and opening the menu wrote no event of
    // their own.
    ASSERT_EQ(events.size(), 1u);
    // The empty parameters show that the table's code is not part of the event.
    EXPECT_NE(events[0].find(R"("name":"Private:lobby:shareCode","parameters":{})"), std::string::npos) << events[0];

    // The toast is gone when the menu opens again.
    menu->hide();
    hud->showMenuPanel();
    EXPECT_FALSE(toast->activeSelf());
}

TEST_F(MenuPanelTest, WithoutATableThereIsNothingToShare) {
    // Setup may already have logged warnings, so the test compares with the count before the
    // press. The button itself still works, hence the true result; the missing table shows up as
    // one more warning.
    const auto warningsBefore = lines(engine::LogType::Warning).size();
    EXPECT_TRUE(pressInMenu(MenuPanel::SHARE_BUTTON));
    EXPECT_TRUE(system->clipboard.empty());
    EXPECT_TRUE(eventLines().empty());
    EXPECT_EQ(lines(engine::LogType::Warning).size(), warningsBefore + 1);
}

TEST_F(MenuPanelTest, ThePrivateSwitchShowsTheTablesPrivacyAndNoNewTableIsOffered) {
    auto& privateToggle = hud->node().child(std::string("MenuPanel/") + MenuPanel::PRIVATE_TOGGLE).require<engine::Toggle>();
    EXPECT_EQ(menu->privateToggle, &privateToggle);
    EXPECT_FALSE(hud->node().child(std::string("MenuPanel/") + MenuPanel::NEW_ROOM_BUTTON).activeSelf());
    // Three values cover a change in both directions. The menu is reopened after each change of
    // table, so this asks for the right position on opening, not for a switch that follows while
    // the menu is open.
    for (const bool isPrivate : {true, false, true}) {
        SCOPED_TRACE(isPrivate ? "private" : "public");
        sitAtTable(1, isPrivate);
        menu->hide();
        hud->showMenuPanel();
        EXPECT_EQ(privateToggle.isOn(), isPrivate);
        // The backend fixes a table's privacy when it opens: a flip is put back and sends nothing.
        const auto rpcsBefore = backend->rpcs.size();
        // No frame runs between the flip and the check, so the switch has to be put back within
        // the change notification itself.
        privateToggle.setIsOn(!isPrivate);
        EXPECT_EQ(privateToggle.isOn(), isPrivate);
        EXPECT_EQ(backend->rpcs.size(), rpcsBefore);
    }
    EXPECT_TRUE(lines(engine::LogType::Error).empty());
}

TEST_F(MenuPanelTest, APrivateTableShowsItsCodeAtTheTableAndATapSharesIt) {
    // The badge's text is looked up through the localization, so the English wording expected
    // below needs this manager in the scene.
    e.activeScene().createRoot("Localization").add<QuorvexUtilities::Localization::LocalizationManager>(
        QuorvexUtilities::Localization::LocalizationSettings{
            ZEMBRIK_TEST_ASSETS_DIR "/localization/ids.txt", {.LTRFont = "ltr.ttf", .RTLFont = "rtl.ttf"},
            {ZEMBRIK_TEST_ASSETS_DIR "/localization/english.json", ZEMBRIK_TEST_ASSETS_DIR "/localization/arabic.json"}});
    engine::Node& code = codeBadge->node().child(TableCodeBadge::CODE);
    engine::Node& toast = codeBadge->node().child(TableCodeBadge::TOAST);
    e.runFrame(0.1f);
    EXPECT_FALSE(code.activeSelf()) << "no table yet";
    // The same code is used for the public and the private table, so privacy alone decides whether
    // it appears.
    sitAtTable(483920, false);
    e.runFrame(0.1f);
    EXPECT_FALSE(code.activeSelf()) << "a public table's code is not handed out";
    EXPECT_FALSE(codeBadge->code());

    sitAtTable(483920, true);
    e.runFrame(0.1f);
    ASSERT_TRUE(code.activeSelf());
    // U+2068 and U+2069 isolate the number's direction, which keeps it in place inside
    // right-to-left text.
    EXPECT_EQ(code.require<engine::Text>().text, "Table code: \u2068" "483920" "\u2069");
    EXPECT_FALSE(toast.activeSelf());
    EXPECT_TRUE(code.require<engine::Button>().click());
    EXPECT_EQ(system->clipboard,
              "My private table code is 483920, please join me on Zembrik now! [Zembrik is coming to the app stores "
              "soon: https://zembrik.invalid/download]");
    // Checked without running a frame: the tap shows the toast at once.
    EXPECT_TRUE(toast.activeSelf());

    // Leaving the table takes the code away, and its toast.
    network->proxyManager.roomProxy.forgetTable();
    // The badge notices the lost table when it updates, so a frame has to run before the checks.
    e.runFrame(0.1f);
    EXPECT_FALSE(code.activeSelf());
    EXPECT_FALSE(toast.activeSelf());
}

TEST_F(MenuPanelTest, AHiddenMenusButtonsCannotBePressed) {
    menu->hide();
    // The exit button's own node is still active; the hidden menu above it is what makes the click
    // fail.
    EXPECT_FALSE(pressInMenu(MenuPanel::EXIT_BUTTON));
    EXPECT_FALSE(exitPanel->node().activeSelf());
}

}  // namespace
