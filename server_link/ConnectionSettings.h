#pragma once
// How the app rides out a lost connection: when the disconnect screen comes up and how it retries.

#include "engine/SettingsFields.h"

struct ConnectionSettings {
    int counterTimeOut = 10;       // whole seconds unreachable before the disconnect screen
    int reconnectTimer = 3;        // whole seconds before each reconnect attempt
    int reconnectMaxAttempts = 3;  // attempts beyond which the player is asked what to do
    int backgroundRetry = 15;      // whole seconds between the attempts made while the question is up
    bool operator==(const ConnectionSettings&) const = default;

    static constexpr auto fields() {
        using namespace engine::settings;
        using S = ConnectionSettings;
        return std::tuple{field("counterTimeOut", &S::counterTimeOut, Check::nonNegative),
                          field("reconnectTimer", &S::reconnectTimer, Check::nonNegative),
                          field("reconnectMaxAttempts", &S::reconnectMaxAttempts, Check::nonNegative),
                          field("backgroundRetry", &S::backgroundRetry, Check::positive)};
    }
};
