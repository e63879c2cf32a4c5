#pragma once
// The settings of the connection watcher and of the disconnect screen, from the app's settings.

#include "app/settings/Settings.h"
#include "server_link/ConnectionHandler.h"
#include "server_link/DisconnectManager.h"

namespace app {

inline void configureConnectionHandler(ConnectionHandler& watcher, const Settings& s) {
    watcher.settings = s.connection;
    watcher.disconnectSceneName = s.scenes.disconnect;
}

inline DisconnectManager::Settings disconnectManagerSettings(const Settings& s) {
    DisconnectManager::Settings out;
    out.menuSceneName = s.scenes.mainMenu;
    out.gameSceneName = s.scenes.game;
    out.connection = s.connection;
    out.supportUrl = s.product.supportUrl;
    return out;
}

}  // namespace app
