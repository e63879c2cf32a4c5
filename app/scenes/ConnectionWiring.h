#pragma once
// The settings of the connection watcher and of the disconnect screen, from the app's settings.

#include "app/settings/Settings.h"
#include "server_link/ConnectionHandler.h"
#include "server_link/DisconnectManager.h"

namespace app {

inline ConnectionHandler::Settings connectionHandlerSettings(const Settings& s) {
    ConnectionHandler::Settings out;
    out.disconnectSceneName = s.scenes.disconnect;
    out.counterTimeOut = s.connection.counterTimeOut;
    return out;
}

inline DisconnectManager::Settings disconnectManagerSettings(const Settings& s) {
    DisconnectManager::Settings out;
    out.menuSceneName = s.scenes.mainMenu;
    out.gameSceneName = s.scenes.game;
    out.reconnectTimer = s.connection.reconnectTimer;
    out.reconnectMaxAttempts = s.connection.reconnectMaxAttempts;
    out.supportUrl = s.product.supportUrl;
    return out;
}

}  // namespace app
