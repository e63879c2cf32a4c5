/*
 * Runs the disconnect screen: retries the link, then takes the player back to the table or to the
 * menu. start() claims the screen through the watcher's isInDisconnect flag and begins the timed
 * attempts, while update() watches for a link that is already up. Either path ends in a profile
 * request, and its answer leads through rejoinRoom() to a scene load. wayBack_ marks that this
 * return has begun and holds off further probes and profile answers; promptGeneration_ retires old
 * background loops.
 */
#include "DisconnectManager.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "server_link/ConnectionHandler.h"
#include "server_link/NetworkManager.h"

#include <algorithm>

using QuorvexUtilities::ServerLink::User;

void DisconnectManager::start() {
    ConnectionHandler* watcher = ConnectionHandler::Instance;
    NetworkManager* network = NetworkManager::Instance;
    if (!watcher || !network) {
        engine().log().error("Disconnect Manager needs the Connection Handler and the Network Manager");
        return;
    }
    // Another screen holds the flag. Returning before active_ is set keeps this one idle: update()
    // does not probe, and onDestroy() leaves the other's flag alone.
    if (watcher->isInDisconnect) return;
    engine().log().info("Started Disconnection");
    watcher->isInDisconnect = true;
    active_ = true;
    subscriptions_.on(network->onConnectionSuccess, this, &DisconnectManager::onConnectionSuccess);
    subscriptions_.on(network->proxyManager.userProxy.onUserReceived, this, &DisconnectManager::getUsercallback);
    const auto& proxies = network->proxyManager;
    // Taken before any retry, since loadMenu() later compares the wallet with this balance and
    // needs to know whether there was a table to lose.
    satAtTable_ = proxies.roomProxy.tableInfo.has_value();
    if (proxies.userProxy.user) walletBefore_ = proxies.userProxy.user->Balance;
    const bool online = engine().systemServices().isInternetReachable();
    if (references.reconnectingSocketCover) references.reconnectingSocketCover->setActive(online);
    if (references.noInternetCover) references.noInternetCover->setActive(!online);
    initReconnect();
}

void DisconnectManager::onDestroy() {
    if (!active_) return;
    subscriptions_.clear();
    if (ConnectionHandler* watcher = ConnectionHandler::Instance) watcher->isInDisconnect = false;
    active_ = false;
    // A socket that closed while this screen was up brought no second screen: the player must not
    // arrive at the table or the menu with the link down and nothing retrying.
    if (NetworkManager* network = NetworkManager::Instance; wayBack_ && network && !network->isConnected())
        network->checkForcedDisconnect();
}

void DisconnectManager::update(float /*deltaTime*/) {
    if (active_ && !wayBack_) probeLink();
}

void DisconnectManager::initReconnect() { startRoutine(tryReconnect()); }

// One attempt per run, which then starts the next run or hands over to the prompt. With a maximum
// of 3, counts 0 to 3 go round again and the fifth attempt (4 > 3) shows the question; at 3
// seconds each that is about 15 seconds.
engine::Routine DisconnectManager::tryReconnect() {
    co_await engine::seconds(settings.connection.reconnectTimer);
    reconnect();
    // Compared before it is raised, and strictly: the question comes after max + 2 attempts.
    if (currentReconnectCount > settings.connection.reconnectMaxAttempts) showPrompt();
    else initReconnect();
    ++currentReconnectCount;
}

void DisconnectManager::reconnect() {
    NetworkManager* network = NetworkManager::Instance;
    // A skipped attempt, with no internet or the socket already up, still counts in
    // tryReconnect().
    if (network && engine().systemServices().isInternetReachable() && !network->isConnected()) network->reconnect();
}

void DisconnectManager::showPrompt() {
    if (references.disconnectFromServerPanel) references.disconnectFromServerPanel->setActive(true);
    // One slow loop at a time, however often the question is shown.
    startRoutine(retryBehindPrompt(++promptGeneration_));
}

engine::Routine DisconnectManager::retryBehindPrompt(int generation) {
    const int period = std::max(1, settings.connection.backgroundRetry);
    // Each prompt gets its own number: when a second one raises promptGeneration_ from 1 to 2, the
    // loop started with 1 ends.
    while (generation == promptGeneration_ && !wayBack_) {
        co_await engine::seconds(period);
        // Tested again because the prompt may have been renewed or the way back begun during the
        // wait.
        if (generation != promptGeneration_ || wayBack_) break;
        reconnect();
    }
}

void DisconnectManager::showDisconnectFromServer() { showPrompt(); }

void DisconnectManager::tryAgain() {
    // Retires the loop behind the prompt, so that it does not retry alongside the fresh round
    // started below.
    ++promptGeneration_;
    currentReconnectCount = 0;
    wayBack_ = false;
    // Without a remembered request, probeLink() may ask at once instead of waiting out the old
    // period.
    profileAskedAt_.reset();
    if (references.disconnectFromServerPanel) references.disconnectFromServerPanel->setActive(false);
    initReconnect();
}

void DisconnectManager::contactUs() { engine().systemServices().openUrl(settings.supportUrl); }

void DisconnectManager::onConnectionSuccess() { askForProfile(); }

void DisconnectManager::askForProfile() {
    profileAskedAt_ = engine().time();
    NetworkManager::Instance->proxyManager.userProxy.requestUserProfile();
}

// Covers a link that is up without a success event reaching this screen, and a profile request
// that got no answer. Called on every update, so requests are spaced: with a timer of 3, one made
// at 10.0 is repeated at 13.0 at the earliest.
void DisconnectManager::probeLink() {
    NetworkManager* network = NetworkManager::Instance;
    if (!network || !network->isConnected() || !engine().systemServices().isInternetReachable()) return;
    const double period = std::max(1, settings.connection.reconnectTimer);
    if (profileAskedAt_ && engine().time() - *profileAskedAt_ < period) return;
    askForProfile();
}

void DisconnectManager::getUsercallback(const User& /*user*/) {
    // A profile asked while the socket was up may answer after it went down again: no way back yet.
    NetworkManager* network = NetworkManager::Instance;
    if (!wayBack_ && network && network->isConnected()) rejoinRoom();
}

void DisconnectManager::rejoinRoom() {
    // Set before the join is asked for, so that another profile answer cannot start a second one.
    wayBack_ = true;
    const auto& user = NetworkManager::Instance->proxyManager.userProxy.user;
    // A lobby code of 0 means no table to return to. Otherwise the join decides: success loads the
    // game scene, failure the menu.
    if (!user || user->TableInfo.lobby_code == 0) {
        loadMenu();
        return;
    }
    NetworkManager::Instance->proxyManager.roomProxy.joinWithCode(
        std::to_string(user->TableInfo.lobby_code), guard([this](const std::string& answer) { loadRoom(answer); }),
        guard([this] { loadMenu(); }));
}

void DisconnectManager::loadMenu() {
    wayBack_ = true;
    // No seat was found for the player: the table is no longer the player's.
    NetworkManager* network = NetworkManager::Instance;
    if (network) network->proxyManager.roomProxy.forgetTable();
    ConnectionHandler* watcher = ConnectionHandler::Instance;
    // Relies on what start() noted, as the table has just been forgotten. A wallet of 500 that now
    // holds 620 reports 120; a balance unknown at either end reports 0, which still tells the menu
    // that the table ended.
    if (satAtTable_ && watcher && network) {
        const auto& user = network->proxyManager.userProxy.user;
        const float now = user ? user->Balance : 0;
        // A wallet that shrank meanwhile gave nothing back.
        watcher->tableEndedWhileAway = walletBefore_ && user ? std::max(0.0f, now - *walletBefore_) : 0.0f;
    }
    engine().loadScene(settings.menuSceneName);
}

void DisconnectManager::loadRoom(const std::string& /*answer*/) { engine().loadScene(settings.gameSceneName); }
