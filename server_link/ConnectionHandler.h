#pragma once
// The long-lived watcher of the device's internet reachability: after a grace period without
// internet it loads the disconnect scene on top of whatever runs. The disconnect screen marks
// itself active here, so that only one retry loop ever runs.

#include "engine/LongLived.h"
#include "server_link/ConnectionSettings.h"

#include <cstdint>
#include <optional>
#include <string>

enum class InternetConnectionStatus : std::int32_t { Connected = 0, GracePeriod = 1, Disconnected = 2 };

class ConnectionHandler : public engine::LongLived<ConnectionHandler, engine::DuplicatePolicy::KeepFirst> {
public:
    ConnectionSettings settings;  // counterTimeOut: the grace period
    std::string disconnectSceneName = "Disconnect";

    float timer = 0;             // seconds without internet in the current grace period
    bool isInDisconnect = false;  // set and cleared by the disconnect screen only
    InternetConnectionStatus connectionStatus = InternetConnectionStatus::Connected;
    // Set by the disconnect screen when the table the player sat at was gone on the way back: the
    // coins that came back to the wallet meanwhile. The menu tells the player and clears it.
    std::optional<float> tableEndedWhileAway;

    void connectionFailure();

protected:
    void awake() override { claimInstance(); }
    void update(float deltaTime) override;
};
