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
//
// While the question is up, attempts go on at the slower backgroundRetry pace, so the player is
// brought back once the backend answers without pressing anything.
//
// A player who sat at a table and finds it gone on the way back lands in the menu with
// ConnectionHandler::tableEndedWhileAway set: the wallet of the new profile less the wallet the
// table last showed, which is what came back of the stakes.

#include "engine/Component.h"
#include "engine/Event.h"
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
        ConnectionSettings connection;  // the question comes after reconnectMaxAttempts + 2 attempts;
                                        // behind it, an attempt every backgroundRetry seconds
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
    // Ends at the next try-again, or when the screen goes.
    engine::Routine retryBehindPrompt(int generation);
    void askForProfile();
    // With the socket up and the internet back, asks whether the link answers; one request
    // waits a retry period (at least a second) before the next goes.
    void probeLink();
    bool active_ = false;
    engine::Subscriptions subscriptions_;
    bool wayBack_ = false;  // a join or a scene load is on its way
    std::optional<double> profileAskedAt_;  // engine time of the screen's last profile request
    int promptGeneration_ = 0;              // raised by each prompt and try-again: ends older slow loops
    bool satAtTable_ = false;               // the player had a table when the link went
    std::optional<float> walletBefore_;     // the wallet as the client last knew it then
};
