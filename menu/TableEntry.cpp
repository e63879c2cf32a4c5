/*
 * Leads the player from a connection to a seat through a chain of server events. A successful
 * connection requests the profile, the profile triggers the search for a room, and the table's
 * information loads the game scene. wantTable_ gates the last two steps, so profiles and tables
 * that arrive when none was asked for are ignored. Both start and the Play button enter this
 * chain.
 */
#include "TableEntry.h"

#include "engine/Engine.h"
#include "server_link/NetworkManager.h"

using QuorvexUtilities::ServerLink::TableInfo;
using QuorvexUtilities::ServerLink::User;

void TableEntry::start() {
    auto* network = NetworkManager::Instance;
    if (!network) {
        show("The connection to the game server is not set up.", false);
        return;
    }
    // Subscribed before connectNow, so that a quick success is not missed.
    network->onConnectionSuccess.subscribe(this, &TableEntry::connected);
    network->proxyManager.userProxy.onUserReceived.subscribe(this, &TableEntry::userReceived);
    network->proxyManager.roomProxy.onTableInfoReceived.subscribe(this, &TableEntry::tableReceived);
    subscribed_ = true;
    if (refs.play) refs.play->onClick.subscribe(this, &TableEntry::play);

    // With the link already up, wantTable_ stays false and nothing is requested until Play is
    // pressed.
    if (network->isConnected()) {
        show("Ready.", true);
        return;
    }
    wantTable_ = true;
    connectNow();
}

void TableEntry::connectNow() {
    auto* network = NetworkManager::Instance;
    show("Connecting to " + network->serverAddress() + "...", false);
    network->reconnect();  // drops what is left of an earlier link first
    startRoutine(watchConnection());
}

// Looks four times a second, about 60 times in the default 15 seconds. Running out of time changes
// only the message and the button: wantTable_ stays set, so a late connection still leads to a
// table.
engine::Routine TableEntry::watchConnection() {
    const double until = engine().time() + connectPatience;
    while (engine().time() < until) {
        if (NetworkManager::Instance->isConnected()) co_return;
        co_await engine::seconds(0.25);
    }
    if (!NetworkManager::Instance->isConnected())
        show("Cannot reach the game server at " + NetworkManager::Instance->serverAddress() + ". Is it running?",
             true);
}

void TableEntry::onDestroy() {
    // Without a network, start returned before subscribing, and there is nothing to undo.
    if (!subscribed_) return;
    if (auto* network = NetworkManager::Instance) {
        network->onConnectionSuccess.unsubscribe(this, &TableEntry::connected);
        network->proxyManager.userProxy.onUserReceived.unsubscribe(this, &TableEntry::userReceived);
        network->proxyManager.roomProxy.onTableInfoReceived.unsubscribe(this, &TableEntry::tableReceived);
    }
}

void TableEntry::connected() {
    show("Connected. Fetching your profile...", false);
    NetworkManager::Instance->proxyManager.userProxy.requestUserProfile();
}

void TableEntry::userReceived(const User& user) {
    if (!wantTable_) return;
    show("Welcome, " + user.DisplayName + ". Finding a table...", false);
    NetworkManager::Instance->proxyManager.roomProxy.findRoom(true);
}

// Does not call findRoom itself; userReceived does that when the profile arrives.
void TableEntry::play() {
    auto* network = NetworkManager::Instance;
    if (!network) return;
    wantTable_ = true;
    if (!network->isConnected()) {
        connectNow();
        return;
    }
    show("Finding a table...", false);
    // The table needs the profile's id; ask for it again so it is current.
    network->proxyManager.userProxy.requestUserProfile();
}

void TableEntry::tableReceived(const TableInfo& table) {
    if (!wantTable_) return;
    // Cleared before the scene loads, so further table information does not load it again.
    wantTable_ = false;
    show("Table " + std::to_string(table.lobby_code) + " found.", false);
    engine().loadScene(gameScene);
}

// `canPlay` shows or hides the whole button, which keeps the player from starting a second request
// during one.
void TableEntry::show(const std::string& text, bool canPlay) {
    engine().log().info(text);
    if (refs.status) refs.status->text = text;
    if (refs.play) refs.play->node().setActive(canPlay);
}
