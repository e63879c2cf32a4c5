#include "table/hud/ExitPanel.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "server_link/NetworkManager.h"
#include "engine/LayoutBinding.h"

void ExitPanel::awake() {
    engine::layout::onButton(*this, LEAVE_BUTTON, [this] { exit(); });
    engine::layout::onButton(*this, CLOSE_BUTTON, [this] { hide(); });
}

void ExitPanel::hide() { node().setActive(false); }

void ExitPanel::exit() {
    if (NetworkManager* network = NetworkManager::Instance) network->proxyManager.roomProxy.leaveLobby();
    else engine().log().error("ExitPanel: the backend could not be told that we leave (there is no NetworkManager)");
    // The backend's answer changes nothing here: the player is back in the menu at once.
    engine().loadScene(mainMenuScene);
}
