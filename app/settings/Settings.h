#pragma once
// The app's settings: addresses, ports and keys of both servers, start-up endpoints, scene
// names, timings and asset paths. What each one means, with its unit and default, is written in
// config/settings.toml; the loader reads that file first and layers the overrides on top.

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

struct ServerSettings {
    bool isProduction = false;
    std::string protocole;
    std::string productionUrl;
    int productionPort = 0;
    std::string productionKey;
    std::string developmentUrl;
    int developmentPort = 0;
    std::string developmentKey;
    double connectTimeout = 0;
    bool operator==(const ServerSettings&) const = default;
};

struct StartupSettings {
    std::string serverSelectionUrl;
    std::string versionUrl;
    double loadingTime = 0;
    bool operator==(const StartupSettings&) const = default;
};

struct SceneSettings {
    std::string splash;
    std::string onBoarding;
    std::string mainMenu;
    std::string game;
    std::string disconnect;
    bool operator==(const SceneSettings&) const = default;
};

struct ConnectionSettings {
    int counterTimeOut = 0;
    int reconnectTimer = 0;
    int reconnectMaxAttempts = 0;
    bool operator==(const ConnectionSettings&) const = default;
};

struct TableSettings {
    double turnDuration = 0;
    double readyDelay = 0;
    double reportCooldown = 0;
    int minBet = 0;
    int maxBet = 0;
    double sliderStep = 0;
    double animationTime = 0;
    double delay = 0;
    bool operator==(const TableSettings&) const = default;
};

struct VideoSettings {
    std::vector<std::string> iceServers;
    std::string signallingUrl;
    double timeOut = 0;
    double restartCheckTime = 0;
    double restartDelay = 0;
    bool operator==(const VideoSettings&) const = default;
};

struct WheelSettings {
    double baseSpeed = 0;
    int fullSpinsAmount = 0;
    bool operator==(const WheelSettings&) const = default;
};

struct ProductSettings {
    std::string supportUrl;
    std::string shareNote;
    bool operator==(const ProductSettings&) const = default;
};

struct SocialSettings {
    std::string appId;
    std::string graphUrl;
    bool operator==(const SocialSettings&) const = default;
};

struct AnalyticsSettings {
    std::string appId;
    std::string appKey;
    std::string eventsFile;
    bool operator==(const AnalyticsSettings&) const = default;
};

struct PushSettings {
    std::string pushAppId;
    double deliveryDelay = 0;
    bool operator==(const PushSettings&) const = default;
};

struct PictureAssets {
    std::string cards;
    std::string cardBack;
    std::string icons;
    std::string uNoImgTexture;
    std::string female;
    std::string male;
    std::string wheelIcon;
    std::string avatarPlaceholder;
    bool operator==(const PictureAssets&) const = default;
};

struct SoundAssets {
    std::string dealClip;
    std::string betClip;
    std::string foldClip;
    std::string challengeClip;
    std::string offerClip;
    std::string acceptOfferClip;
    std::string winClip;
    std::string spinningLoop;
    std::string victory;
    bool operator==(const SoundAssets&) const = default;
};

struct FontAssets {
    std::string LTRFont;
    std::string RTLFont;
    bool operator==(const FontAssets&) const = default;
};

struct LocalizationAssets {
    std::vector<std::string> languagesJson;
    std::string ids;
    bool operator==(const LocalizationAssets&) const = default;
};

struct AssetSettings {
    std::string root;  // absolute once loaded; the other paths are relative to it
    PictureAssets pictures;
    SoundAssets sounds;
    FontAssets fonts;
    LocalizationAssets localization;
    bool operator==(const AssetSettings&) const = default;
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
    AnalyticsSettings analytics;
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
