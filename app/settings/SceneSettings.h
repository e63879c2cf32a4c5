/*
 * Keeps the scene names as settings, so that registering and loading a scene can read the same
 * string.
 */
#pragma once
// The names under which the app's scenes are registered and loaded.

#include "engine/SettingsFields.h"

#include <string>

struct SceneSettings {
    std::string splash = "Splash";
    std::string onBoarding = "Onboarding";
    std::string mainMenu = "MainMenu";
    std::string game = "Game";
    std::string disconnect = "Disconnect";
    bool operator==(const SceneSettings&) const = default;

    // A new member needs an entry here as well: loading, the search for unknown keys and
    // describe() all walk this list.
    static constexpr auto fields() {
        using namespace engine::settings;
        using S = SceneSettings;
        return std::tuple{field("splash", &S::splash, Check::nonEmpty), field("onBoarding", &S::onBoarding, Check::nonEmpty),
                          field("mainMenu", &S::mainMenu, Check::nonEmpty), field("game", &S::game, Check::nonEmpty),
                          field("disconnect", &S::disconnect, Check::nonEmpty)};
    }
};
