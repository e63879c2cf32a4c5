/*
 * Builds the settings by laying one source over another, each later one replacing what it sets.
 * Along with the values goes a map of origins, from which an error found after all the layers can
 * still name the place that set a value. The backend comes after the files because it is compared
 * with the server addresses they gave, and rules between two keys are checked last, on the final
 * values. The asset helpers then turn configured names into paths to open.
 */
#include "app/settings/Settings.h"

#include "app/settings/Folders.h"
#include "app/settings/SettingsFields.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/Url.h"

#include <system_error>

namespace app {
namespace {

bool isThere(const std::filesystem::path& path) {
    // With an error code, a failed lookup gives false instead of throwing a filesystem_error,
    // which callers expecting SettingsError would not catch.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Secrets from the environment win over every file.
struct EnvironmentSecrets {
    const Environment& environment;
    Origins& origins;

    void table(const char*) {}
    template <typename G>
    void group(std::string_view table, G& g) {
        fields::eachField(table, g, [this](const fields::Key& key, auto& value) {
            // The lambda is compiled for each field type, and a string could not be assigned to a
            // number or a list, so other types must drop out at compile time.
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
                if (!key.secret()) return;
                const auto it = environment.find(key.secretVariable);
                if (it == environment.end() || it->second.empty()) return;
                value = it->second;
                origins[key.path()] = std::string("environment ") + key.secretVariable;
            }
        });
    }
};

// An endpoint on the server that --backend replaces moves with it; one elsewhere stays.
void follow(std::string& url, const UrlParts& oldServer, const BackendAddress& backend, bool socket) {
    auto parts = splitUrl(url);
    if (!parts || parts->host != oldServer.host || parts->portOrDefault() != oldServer.portOrDefault()) return;
    const bool secure = parts->scheme == "https" || parts->scheme == "wss";
    if (secure != (oldServer.scheme == "https")) return;
    parts->scheme = socket ? (backend.scheme == "https" ? "wss" : "ws") : backend.scheme;
    parts->host = backend.host;
    parts->port = backend.port;
    url = joinUrl(*parts);
}

void pointAtBackend(Settings& settings, const BackendAddress& backend, const std::string& origin, Origins& origins) {
    auto& server = settings.server;
    // Copied before the server fields are overwritten below, since follow() needs the old
    // addresses to recognise the URLs that move.
    const UrlParts oldServers[] = {
        UrlParts{server.protocole, {}, server.developmentUrl, server.developmentPort, {}},
        UrlParts{server.protocole, {}, server.productionUrl, server.productionPort, {}},
    };
    for (const auto& old : oldServers) {
        follow(settings.startup.serverSelectionUrl, old, backend, false);
        follow(settings.startup.versionUrl, old, backend, false);
        follow(settings.video.signallingUrl, old, backend, true);
        follow(settings.social.graphUrl, old, backend, false);
    }
    // Production and development both get the backend's address, so it no longer matters which of
    // the two is used.
    server.protocole = backend.scheme;
    server.productionUrl = server.developmentUrl = backend.host;
    server.productionPort = server.developmentPort = backend.port;
    for (const char* key : {"server.protocole", "server.productionUrl", "server.productionPort", "server.developmentUrl",
                            "server.developmentPort"})
        origins[key] = origin;
}

// Has to see the final values: a minBet of 50 from one file and a maxBet of 20 from another may
// each pass alone. Equal bets are allowed. The at() calls rely on the defaults file having
// recorded an origin for both keys.
void checkTogether(const Settings& settings, const Origins& origins) {
    const auto& table = settings.table.controls;
    if (table.maxBet < table.minBet)
        throw SettingsError(origins.at("table.maxBet") + ": [table] maxBet: must be at least minBet (" +
                            std::to_string(table.minBet) + ", set at " + origins.at("table.minBet") + "), got " +
                            std::to_string(table.maxBet));
}

}  // namespace

Settings loadSettings(const SettingsSources& sources) {
    Settings settings;
    Origins origins;
    applySettingsFile(settings, sources.defaultsFile, FileRole::defaults, origins);

    if (const auto userFile = userSettingsFile(sources.environment); userFile && isThere(*userFile))
        applySettingsFile(settings, *userFile, FileRole::override, origins);

    if (sources.settingsFile) {
        if (!isThere(*sources.settingsFile))
            throw SettingsError(sources.settingsFile->string() + ": no such settings file (given with --settings)");
        applySettingsFile(settings, *sources.settingsFile, FileRole::override, origins);
    }

    EnvironmentSecrets secrets{sources.environment, origins};
    fields::visit(settings, secrets);

    // When --backend is given, ZEMBRIK_BACKEND is not even parsed, so a malformed variable cannot
    // stop the start.
    if (sources.backend) {
        pointAtBackend(settings, parseBackendUrl(*sources.backend, "--backend"), "--backend", origins);
    } else if (const auto it = sources.environment.find("ZEMBRIK_BACKEND");
               it != sources.environment.end() && !it->second.empty()) {
        pointAtBackend(settings, parseBackendUrl(it->second, "ZEMBRIK_BACKEND"), "environment ZEMBRIK_BACKEND",
                       origins);
    }

    checkTogether(settings, origins);
    return settings;
}

std::filesystem::path assetPath(const AssetSettings& assets, const std::string& path) {
    const std::filesystem::path relative(path);
    if (relative.is_absolute()) return relative;
    return std::filesystem::path(assets.root) / relative;
}

std::shared_ptr<const engine::AvatarPainter> avatarPainter(const AssetSettings& assets) {
    std::vector<std::filesystem::path> fonts;
    for (const auto& font : assets.fonts.avatarFonts) fonts.push_back(assetPath(assets, font));
    return std::make_shared<const engine::AvatarPainter>(fonts);
}

}  // namespace app
