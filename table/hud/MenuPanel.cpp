/*
 * Connects the menu's switches and buttons to the table, the backend's room data and the display
 * that opened it. Sound changes go to the table's audio manager, while the hand ranking and
 * leaving are passed on to GameHUD. Privacy is read afresh from the room data when the panel is
 * enabled, and no flip here changes it.
 */
#include "table/hud/MenuPanel.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MyUtilities.h"
#include "menu/ShareSheet.h"
#include "server_link/NetworkManager.h"
#include "table/AudioManager.h"
#include "table/GameManager.h"
#include "table/hud/GameHUD.h"
#include "engine/LayoutBinding.h"

#include <string>

void MenuPanel::awake() {
    soundToggle = engine::layout::onToggle(*this, SOUND_TOGGLE, [this](bool isOn) { onSoundToggle(isOn); });
    privateToggle = engine::layout::onToggle(*this, PRIVATE_TOGGLE, [this](bool isOn) { onPublicToggle(isOn); });
    engine::layout::onButton(*this, SHARE_BUTTON, [this] { shareCode(); });
    engine::layout::show(node().find(NEW_ROOM_BUTTON), false);
    engine::layout::onButton(*this, HAND_RANK_BUTTON, [this] { handRank(); });
    engine::layout::onButton(*this, EXIT_BUTTON, [this] { exit(); });
    engine::layout::onButton(*this, CLOSE_BUTTON, [this] { hide(); });
    if (!shareToast) shareToast = node().find(SHARE_TOAST);
}

void MenuPanel::onEnable() {
    if (shareToast) shareToast->setActive(false);
    showPrivacy();
}

// False also while there is no network manager or no table data yet, so the switch then reads as
// not private.
bool MenuPanel::tableIsPrivate() {
    const NetworkManager* network = NetworkManager::Instance;
    return network && network->proxyManager.roomProxy.tableInfo && network->proxyManager.roomProxy.tableInfo->is_private;
}

void MenuPanel::showPrivacy() {
    // Set without notice, so that correcting the switch does not call onPublicToggle() again.
    if (privateToggle) privateToggle->setIsOnWithoutNotify(tableIsPrivate());
}

// Null when no display has set itself here; callers then drop the action, and the log has the
// reason.
GameHUD* MenuPanel::hud() const {
    if (!gameHUD) engine().log().error("MenuPanel on '" + node().path() + "' is not part of a GameHUD");
    return gameHUD;
}

void MenuPanel::onSoundToggle(bool isOn) {
    GameManager* table = GameManager::Instance;
    if (!table || !table->references.audioManager) {
        engine().log().error("MenuPanel: the sound switch needs the table's AudioManager");
        return;
    }
    table->references.audioManager->setHasFX(isOn);
}

void MenuPanel::onPublicToggle(bool isOn) {
    // On a private table, a flip to off compares false with true and the switch goes back on; a
    // state that already agrees needs nothing.
    if (isOn != tableIsPrivate()) showPrivacy();
}

void MenuPanel::shareCode() {
    NetworkManager* network = NetworkManager::Instance;
    if (!network || !network->proxyManager.roomProxy.tableInfo) {
        engine().log().warning("MenuPanel: there is no table whose code could be shared yet");
        return;
    }
    ShareSheet sheet(engine(), shareToast);
    MyUtilities::shareCode(std::to_string(network->proxyManager.roomProxy.tableInfo->lobby_code), shareNote, sheet);
}

void MenuPanel::newRoom() {}

void MenuPanel::handRank() {
    if (auto* display = hud()) display->showRules();
}

void MenuPanel::exit() {
    if (auto* display = hud()) display->showExitPanel();
}

void MenuPanel::hide() { node().setActive(false); }
