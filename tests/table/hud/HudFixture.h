/*
 * Registers a main menu scene and a table scene with the engine, and leaves the moment of entering
 * the table to the test. Loading "Game" runs buildTable, which creates the nodes, adds the
 * components and stores pointers to them in the fixture, so those pointers are null until
 * enterTable. Settings that steer the build have to be changed before that call. Tests then press
 * buttons by their path under the HUD and read the outcome from panel visibility, the fake
 * backend's calls, the clipboard or the analytics file.
 */
#pragma once
// A table scene with the heads-up display and its panels, built the way the scene's wiring
// builds it, over a NetworkManager with the fake backend. The table controller runs with no seats
// of its own: the display only asks it for bots and for its sound effects.

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/testing/AnalyticsNode.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessSystem.h"
#include "table/AudioManager.h"
#include "table/GameManager.h"
#include "table/hud/ExitPanel.h"
#include "table/hud/GameHUD.h"
#include "table/hud/MenuPanel.h"
#include "table/hud/TableCodeBadge.h"
#include "table/hud/RulesPanel.h"
#include "tests/server_link/LinkFixture.h"

#include <fstream>
#include <string>
#include <vector>

namespace hudtest {

constexpr const char* SHARE_NOTE = "[Zembrik is coming to the app stores soon: https://zembrik.invalid/download]";

class HudFixture : public linktest::LinkFixture {
protected:
    // Shared with the engine, so a test can still read the clipboard here after handing the
    // services over.
    std::shared_ptr<engine::headless::HeadlessSystem> system = std::make_shared<engine::headless::HeadlessSystem>();
    // Copied into the exit panel while the table is built; changing it after enterTable has no
    // effect on that panel.
    std::string mainMenuScene = "MainMenu";
    bool withAnalytics = true;

    // Filled in by buildTable and not owned by the fixture: the nodes and components belong to the
    // scene.
    GameHUD* hud = nullptr;
    MenuPanel* menu = nullptr;
    TableCodeBadge* codeBadge = nullptr;
    RulesPanel* rules = nullptr;
    ExitPanel* exitPanel = nullptr;
    engine::Node* profile = nullptr;
    engine::Node* friends = nullptr;
    engine::Node* settings = nullptr;
    GameManager* table = nullptr;
    AudioManager* audio = nullptr;

    // Scenes are registered here but not built, so a derived fixture or a test can still adjust
    // the settings above before it calls enterTable.
    void SetUp() override {
        LinkFixture::SetUp();
        e.setSystemServices(system);
        connectNow();
        e.registerScene("MainMenu", [](engine::Scene& s) { s.createRoot("MainMenuCanvas"); });
        e.registerScene("Game", [this](engine::Scene& s) { buildTable(s); });
    }

    // The analytics node goes into the scene that is active before "Game" is loaded. The frame
    // afterwards runs the new components once before the test looks at them.
    void enterTable() {
        if (withAnalytics) buildAnalytics();
        e.loadScene("Game");
        e.runFrame(0.02f);
    }

    static engine::Node& panelNode(engine::Node& parent, const std::string& name) {
        auto& n = parent.addChild(name);
        n.setActive(false);
        return n;
    }
    static engine::Button& button(engine::Node& parent, const std::string& name) {
        return parent.addChild(name).add<engine::Button>();
    }

    // Children are created before the component that looks them up by name: MenuPanel's toggles,
    // for example, are not assigned here, yet menu->soundToggle points at the right one
    // afterwards. A renamed or missing child would break that lookup.
    void buildTable(engine::Scene& s) {
        auto& controller = s.createRoot("GameManager");
        table = &controller.add<GameManager>();
        audio = &controller.addChild("AudioManager").add<AudioManager>();
        table->references.audioManager = audio;

        auto& hudNode = s.createRoot("HUD");
        for (const char* name : {GameHUD::MENU_BUTTON, GameHUD::SETTINGS_BUTTON, GameHUD::FRIENDS_BUTTON,
                                 GameHUD::ADD_BOT_BUTTON})
            button(hudNode, name);
        panelNode(hudNode, GameHUD::CALL_DISCONNECT_ICON);

        auto& menuNode = panelNode(hudNode, "MenuPanel");
        auto& sound = menuNode.addChild(MenuPanel::SOUND_TOGGLE).add<engine::Toggle>();
        // The layout starts with sound on; setting it without notifying keeps this from counting
        // as a player's choice.
        sound.setIsOnWithoutNotify(true);
        menuNode.addChild(MenuPanel::PRIVATE_TOGGLE).add<engine::Toggle>();
        for (const char* name : {MenuPanel::SHARE_BUTTON, MenuPanel::NEW_ROOM_BUTTON, MenuPanel::HAND_RANK_BUTTON,
                                 MenuPanel::EXIT_BUTTON, MenuPanel::CLOSE_BUTTON})
            button(menuNode, name);
        panelNode(menuNode, MenuPanel::SHARE_TOAST).add<engine::Text>().text = "Copied";

        // The badge's own node stays active while its code and toast start hidden. Text and button
        // share the code's node, so a tap on the code itself is the press.
        auto& codeNode = hudNode.addChild("TableCodeBadge");
        panelNode(codeNode, TableCodeBadge::CODE).add<engine::Text>();
        codeNode.child(TableCodeBadge::CODE).add<engine::Button>();
        panelNode(codeNode, TableCodeBadge::TOAST).add<engine::Text>().text = "Copied";
        codeBadge = &codeNode.add<TableCodeBadge>();
        codeBadge->shareNote = SHARE_NOTE;

        auto& rulesNode = panelNode(hudNode, "RulesPanel");
        button(rulesNode, RulesPanel::CLOSE_BUTTON);
        auto& exitNode = panelNode(hudNode, "ExitPanel");
        button(exitNode, ExitPanel::LEAVE_BUTTON);
        button(exitNode, ExitPanel::CLOSE_BUTTON);
        // These three are bare nodes, enough to check whether the display shows them; a test that
        // needs a working profile adds the component itself.
        profile = &panelNode(hudNode, "ProfilePanel");
        friends = &panelNode(hudNode, "FriendsPanel");
        settings = &panelNode(hudNode, "SettingsPanel");

        // The display is added before the panel components exist, so its pointers are set by hand
        // below, ahead of the first frame.
        hud = &hudNode.add<GameHUD>();
        menu = &menuNode.add<MenuPanel>();
        menu->shareNote = SHARE_NOTE;
        rules = &rulesNode.add<RulesPanel>();
        exitPanel = &exitNode.add<ExitPanel>();
        exitPanel->mainMenuScene = mainMenuScene;
        hud->menuPanel = menu;
        hud->rulesPanel = rules;
        hud->exitPanel = exitPanel;
        hud->profilePanel = profile;
        hud->friendsPanel = friends;
        hud->settingsPanel = settings;
    }

    void buildAnalytics() { addAnalyticsNode(e.activeScene()); }

    engine::Button& hudButton(const std::string& path) { return hud->node().child(path).require<engine::Button>(); }
    // Presses a button of the display (a path under the HUD) and runs a frame.
    bool press(const std::string& path) {
        // The click's result is kept from before the frame; it is false when the button could not
        // be pressed, as in a hidden menu.
        const bool pressed = hudButton(path).click();
        e.runFrame(0.02f);
        return pressed;
    }

    // Which of the display's panels are shown: profile, rules, menu, friends, settings, exit.
    [[nodiscard]] std::vector<bool> shown() const {
        return {profile->activeSelf(),  rules->node().activeSelf(),  menu->node().activeSelf(),
                friends->activeSelf(),  settings->activeSelf(),      exitPanel->node().activeSelf()};
    }
    // Sets the nodes active directly, without going through the display, so a test can start from
    // any mix of open panels.
    void open(std::initializer_list<engine::Node*> panels) {
        for (auto* p : panels) p->setActive(true);
    }

    [[nodiscard]] std::vector<std::string> rpcIds() const {
        std::vector<std::string> ids;
        for (const auto& r : backend->rpcs) ids.push_back(r.id);
        return ids;
    }

    // Rereads the whole file on each call, so the result holds the events so far, not just new
    // ones. A file that does not exist gives an empty list.
    [[nodiscard]] std::vector<std::string> eventLines() const {
        std::ifstream in(t.dataFolder() / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

}  // namespace hudtest
