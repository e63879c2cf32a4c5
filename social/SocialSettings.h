#pragma once
// The game's identity at the social network, and where players' pictures are found.

#include "engine/SettingsFields.h"

#include <string>

struct SocialSettings {
    std::string appId = "zembrik-desktop";
    std::string graphUrl = "http://127.0.0.1:7350/dev/social";
    bool operator==(const SocialSettings&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("appId", &SocialSettings::appId),
                          field("graphUrl", &SocialSettings::graphUrl, Check::httpUrl)};
    }
};
