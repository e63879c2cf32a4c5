/*
 * Checks reachability on each update and moves between connected, grace period and disconnected; a
 * reachable update goes straight back to connected, and the next loss starts the timer from zero.
 */
#include "ConnectionHandler.h"

#include "engine/Engine.h"

void ConnectionHandler::update(float deltaTime) {
    const bool reachable = engine().systemServices().isInternetReachable();
    if (connectionStatus == InternetConnectionStatus::Connected && !reachable) {
        connectionStatus = InternetConnectionStatus::GracePeriod;
        timer = 0;
    }
    if (reachable) {
        connectionStatus = InternetConnectionStatus::Connected;
        return;
    }
    // The first frame without internet already counts.
    if (connectionStatus != InternetConnectionStatus::GracePeriod) return;
    timer += deltaTime;
    // With the default of 10, the update that brings the sum to 10 seconds loads the scene;
    // leaving GracePeriod keeps later offline updates from loading it again.
    if (timer >= static_cast<float>(settings.counterTimeOut)) connectionFailure();
}

void ConnectionHandler::connectionFailure() {
    connectionStatus = InternetConnectionStatus::Disconnected;
    if (!isInDisconnect) engine().loadScene(disconnectSceneName, engine::LoadSceneMode::Additive);
}
