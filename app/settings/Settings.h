#pragma once
// The app's settings: the sum of the components' settings, each declared beside its component
// with its defaults and field list. What each one means, with its unit, is written in
// config/settings.toml; the loader reads that file first and layers the overrides on top.

#include "app/scenes/SceneSettings.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/SettingsFields.h"
#include "rewards/WheelSettings.h"
#include "server_link/ConnectionSettings.h"
#include "server_link/ServerSettings.h"
#include "startup/StartupSettings.h"
#include "table/GameSceneBinding.h"
#include "video/VideoSettings.h"

#include <filesystem>
#include <map>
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

// Groups that no component owns yet; each lists its fields like a component's settings.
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

// The pictures and sounds that the table's components do not take.
struct PictureAssets {
    std::string cardBack = "cards/Back.svg";
    std::string uNoImgTexture = "pictures/no_video.png";
    std::string female = "pictures/gender_female.png";
    std::string male = "pictures/gender_male.png";
    std::string wheelIcon = "pictures/wheel_coin.png";
    std::string avatarPlaceholder = "avatars/Default.svg";
    bool operator==(const PictureAssets&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        using S = PictureAssets;
        return std::tuple{field("cardBack", &S::cardBack, Check::nonEmpty),
                          field("uNoImgTexture", &S::uNoImgTexture, Check::nonEmpty),
                          field("female", &S::female, Check::nonEmpty), field("male", &S::male, Check::nonEmpty),
                          field("wheelIcon", &S::wheelIcon, Check::nonEmpty),
                          field("avatarPlaceholder", &S::avatarPlaceholder, Check::nonEmpty)};
    }
};

struct SoundAssets {
    std::string spinningLoop = "sounds/wheel_spin.wav";
    std::string victory = "sounds/wheel_win.wav";
    bool operator==(const SoundAssets&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("spinningLoop", &SoundAssets::spinningLoop, Check::nonEmpty),
                          field("victory", &SoundAssets::victory, Check::nonEmpty)};
    }
};

struct FontAssets {
    std::string LTRFont = "Noto Sans";
    std::string RTLFont = "Noto Sans Arabic";
    bool operator==(const FontAssets&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("LTRFont", &FontAssets::LTRFont, Check::nonEmpty),
                          field("RTLFont", &FontAssets::RTLFont, Check::nonEmpty)};
    }
};

struct LocalizationAssets {
    std::vector<std::string> languagesJson{"localization/english.json", "localization/arabic.json"};
    std::string ids = "localization/ids.txt";
    bool operator==(const LocalizationAssets&) const = default;
    static constexpr auto fields() {
        using namespace engine::settings;
        return std::tuple{field("languagesJson", &LocalizationAssets::languagesJson, Check::nonEmpty),
                          field("ids", &LocalizationAssets::ids, Check::nonEmpty)};
    }
};

struct AssetSettings {
    std::string root = "../assets";  // absolute once loaded; the other paths are relative to it
    TableAssets table;
    PictureAssets pictures;
    SoundAssets sounds;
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

}  // namespace app
