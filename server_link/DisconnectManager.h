#pragma once
// The controller of the disconnect scene, loaded on top of whatever runs when the connection is
// lost: it covers the screen, retries the backend connection on a timer, asks the player after
// too many failed attempts, and once the socket is back fetches the profile and goes back to
// the table the player sits at, or to the main menu.
//
// Only the first screen does anything: a second copy loaded while one is active stays inert.
//
// The way back starts with the first profile answer: after a new socket connects, and also while
// the socket has stayed up through the loss, once the internet is back. It goes out once: later
// answers send no second join while one is on its way (try-again starts afresh).

#include "engine/Component.h"
#include "protocol/records/UserRecords.h"
#include "server_link/ConnectionSettings.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}

class DisconnectManager : public engine::Component {
public:
    struct Settings {
        std::string menuSceneName = "MainMenu";
        std::string gameSceneName = "Game";
        ConnectionSettings connection;  // the question comes after reconnectMaxAttempts + 2 attempts
        std::string supportUrl;        // opened by contactUs
    };
    struct References {
        engine::Node* noInternetCover = nullptr;          // shown when the screen starts offline
        engine::Node* reconnectingSocketCover = nullptr;  // shown when it starts with internet
        engine::Node* disconnectFromServerPanel = nullptr;  // the question after the last attempt
        engine::Node* noInternetConnectionPanel = nullptr;  // part of the scene; nothing shows it
    };
    Settings settings;
    References references;
    int currentReconnectCount = 0;

    [[nodiscard]] bool isActiveScreen() const { return active_; }

    void initReconnect();
    void reconnect();
    void showPrompt();
    void showDisconnectFromServer();  // the scene's controls
    void tryAgain();                  // the scene's controls
    void contactUs();                 // the scene's controls
    void onConnectionSuccess();
    void getUsercallback(const QuorvexUtilities::ServerLink::User& user);
    void rejoinRoom();
    void loadMenu();
    void loadRoom(const std::string& answer);

protected:
    void start() override;
    void update(float deltaTime) override;
    void onDestroy() override;

private:
    engine::Routine tryReconnect();
    void askForProfile();
    // With the socket up and the internet back, asks whether the link answers; one request
    // waits a retry period (at least a second) before the next goes.
    void probeLink();
    bool active_ = false;
    bool wayBack_ = false;  // a join or a scene load is on its way
    std::optional<double> profileAskedAt_;  // engine time of the screen's last profile request
};
