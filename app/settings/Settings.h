#pragma once
// The app's settings: the sum of the components' settings, each declared beside its component
// with its defaults and field list. What each one means, with its unit, is written in
// config/settings.toml; the loader reads that file first and layers the overrides on top.

#include "app/settings/SceneSettings.h"
#include "engine/Avatar.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/SettingsFields.h"
#include "localization/LocalizationAssets.h"
#include "rewards/WheelSettings.h"
#include "server_link/ConnectionSettings.h"
#include "server_link/ServerSettings.h"
#include "social/SocialSettings.h"
#include "startup/StartupSettings.h"
#include "table/GameSceneBinding.h"
#include "video/VideoSettings.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// Anything wrong with the settings. The message names the file, line and key, ready to be shown
// to the user as it is.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The product's own identity and the push service, which no component owns yet.
struct ProductSettings {
    std::string supportUrl = "mailto:support@zembrik.invalid";
    std::string shareNote = "[Zembrik is coming to the app stores soon: https://zembrik.invalid/download]";
    bool operator==(const ProductSettings&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("supportUrl", &ProductSettings::supportUrl, Check::nonEmpty),
                          field("shareNote", &ProductSettings::shareNote)};
    }
};

struct PushSettings {
    std::string pushAppId = "zembrik-desktop";
    double deliveryDelay = 1;
    bool operator==(const PushSettings&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("pushAppId", &PushSettings::pushAppId),
                          field("deliveryDelay", &PushSettings::deliveryDelay, Check::nonNegative)};
    }
};

struct AssetSettings {
    std::string root = "../assets";  // absolute once loaded; the other paths are relative to it
    TableAssets table;
    WheelAssets wheel;
    FontAssets fonts;
    LocalizationAssets localization;
    bool operator==(const AssetSettings&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("root", &AssetSettings::root, Check::folder)};
    }
};

struct Settings {
    ServerSettings server;
    StartupSettings startup;
    SceneSettings scenes;
    ConnectionSettings connection;
    TableSettings table;
    VideoSettings video;
    WheelSettings wheel;
    ProductSettings product;
    SocialSettings social;
    DesignEventsManager::Settings analytics;
    PushSettings push;
    AssetSettings assets;

    // Every value, as a settings file would write it, with secrets shown as "***".
    [[nodiscard]] std::string describe() const;

    bool operator==(const Settings&) const = default;
};

// Environment variables by name. The loader takes them as a map so that nothing reads or
// changes the process environment behind the caller's back.
using Environment = std::map<std::string, std::string>;

struct SettingsSources {
    std::filesystem::path defaultsFile;                 // config/settings.toml: must set every key
    std::optional<std::filesystem::path> settingsFile;  // --settings FILE: must exist
    std::optional<std::string> backend;                 // --backend URL
    Environment environment;                            // e.g. processEnvironment()
};

// The settings, layered in this order: the defaults file; the user's own file
// (userSettingsFile) when it exists; the --settings file; secrets from the environment
// (ZEMBRIK_PRODUCTION_KEY, ZEMBRIK_DEVELOPMENT_KEY, ZEMBRIK_ANALYTICS_KEY; an empty variable
// counts as unset); the backend from --backend, else ZEMBRIK_BACKEND. Throws SettingsError.
Settings loadSettings(const SettingsSources& sources);

// A path of the asset settings as a file to open: relative paths are taken in the assets' root.
std::filesystem::path assetPath(const AssetSettings& assets, const std::string& path);

// The painter of the generated avatars, with the fonts of `assets.fonts.avatarFonts`.
std::shared_ptr<const engine::AvatarPainter> avatarPainter(const AssetSettings& assets);

}  // namespace app
