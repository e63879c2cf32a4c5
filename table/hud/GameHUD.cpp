/*
 * Opens the display's panels one at a time and passes requests for a bot on to the table. The
 * showing methods go through show, which first closes the open panels with hidePanels and then
 * activates its own. awake binds the buttons and gives the menu panel a pointer back to this
 * display, which that panel needs to open the rules and the exit confirmation.
 */
#include "table/hud/GameHUD.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "table/GameManager.h"
#include "table/hud/ExitPanel.h"
#include "engine/LayoutBinding.h"
#include "table/hud/MenuPanel.h"
#include "table/hud/RulesPanel.h"

#include <string>

namespace {

// Lets an unset panel travel on as a null node, which show reports and hideNode skips.
engine::Node* nodeOf(engine::Component* panel) { return panel ? &panel->node() : nullptr; }

void hideNode(engine::Node* panel) {
    if (panel) panel->setActive(false);
}

}  // namespace

void GameHUD::awake() {
    engine::layout::onButton(*this, MENU_BUTTON, [this] { showMenuPanel(); });
    engine::layout::onButton(*this, SETTINGS_BUTTON, [this] { showSettingsPanel(); });
    engine::layout::onButton(*this, FRIENDS_BUTTON, [this] { showFriendsPanel(); });
    engine::layout::onButton(*this, ADD_BOT_BUTTON, [this] { addBot(); });
    if (!callDisconnectIcon) callDisconnectIcon = node().find(CALL_DISCONNECT_ICON);
    if (!callDisconnectIcon)
        engine().log().error("The layout has no node '" + node().path() + "/" + CALL_DISCONNECT_ICON + "'");
    if (menuPanel && !menuPanel->gameHUD) menuPanel->gameHUD = this;
}

void GameHUD::hidePanels() {
    hideNode(profilePanel);
    hideNode(nodeOf(rulesPanel));
    hideNode(nodeOf(menuPanel));
    hideNode(friendsPanel);
    hideNode(settingsPanel);
}

void GameHUD::show(engine::Node* panel, const char* what) {
    // Hiding comes before the check, so asking for an unset panel still closes the open one.
    hidePanels();
    if (!panel) {
        engine().log().warning(std::string("GameHUD on '") + node().path() + "' has no " + what + " to show");
        return;
    }
    panel->setActive(true);
}

void GameHUD::showSettingsPanel() { show(settingsPanel, "settings panel"); }
void GameHUD::showRules() { show(nodeOf(rulesPanel), "rules panel"); }
void GameHUD::showMenuPanel() { show(nodeOf(menuPanel), "menu panel"); }
void GameHUD::showFriendsPanel() { show(friendsPanel, "friends panel"); }
// Opening this closes the other panels, but opening one of them later leaves this one up, as
// hidePanels does not cover it.
void GameHUD::showExitPanel() { show(nodeOf(exitPanel), "exit panel"); }

void GameHUD::addBot() {
    if (!GameManager::Instance) {
        engine().log().error("GameHUD: a bot can only be added at a table (there is no GameManager)");
        return;
    }
    GameManager::Instance->addBot();
}
