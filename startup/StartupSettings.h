#pragma once
// The splash screen's endpoints: which server to use and which app versions are allowed.

#include "engine/SettingsFields.h"

#include <string>

struct StartupSettings {
    std::string serverSelectionUrl = "http://127.0.0.1:7350/startup/server?version=";
    std::string versionUrl = "http://127.0.0.1:7350/startup/version";
    double loadingTime = 2;  // seconds the loading bar takes to fill
    bool operator==(const StartupSettings&) const = default;

    static constexpr auto fields() {
        using namespace engine::settings;
        using S = StartupSettings;
        return std::tuple{field("serverSelectionUrl", &S::serverSelectionUrl, Check::httpUrl),
                          field("versionUrl", &S::versionUrl, Check::httpUrl),
                          field("loadingTime", &S::loadingTime, Check::nonNegative)};
    }
};
