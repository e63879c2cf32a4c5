/*
 * Works out where the app's folders are from a map of environment variables and the program's own
 * path. appFolder makes the choice for both the configuration and the data folder; configFolder
 * and dataFolder turn a missing answer into a SettingsError, while userSettingsFile passes it on
 * as none. These compute paths without looking at the disk, whereas findConfigFolder returns only
 * a folder that holds a settings file.
 */
#include "app/settings/Folders.h"

#include <array>
#include <cstdlib>
#include <system_error>

#ifndef ZEMBRIK_SOURCE_CONFIG_DIR
#error "ZEMBRIK_SOURCE_CONFIG_DIR must name the source tree's config folder"
#endif

namespace app {
namespace {

// XDG base directories must be absolute; a relative value is ignored, as the XDG rules say.
std::optional<std::filesystem::path> absoluteVariable(const Environment& environment, const std::string& name) {
    const auto it = environment.find(name);
    if (it == environment.end() || it->second.empty()) return std::nullopt;
    std::filesystem::path path(it->second);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// The XDG variable wins and is the base itself; underHome is added only below HOME. With
// XDG_CONFIG_HOME=conf, which is relative, and HOME=/home/user, the result is
// /home/user/.config/zembrik.
std::optional<std::filesystem::path> appFolder(const Environment& environment, const std::string& xdgName,
                                               const std::filesystem::path& underHome) {
    if (auto base = absoluteVariable(environment, xdgName)) return *base / "zembrik";
    if (auto home = absoluteVariable(environment, "HOME")) return *home / underHome / "zembrik";
    return std::nullopt;
}

std::filesystem::path requireFolder(std::optional<std::filesystem::path> folder, const std::string& xdgName) {
    if (!folder) throw SettingsError("cannot find the user's folders: set HOME or " + xdgName + " to an absolute path");
    return *folder;
}

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool isFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

Environment processEnvironment() {
    // A variable left out of this list stays unseen by code that works from the map, so a new
    // secret's variable has to be added here too.
    static constexpr std::array names = {
        "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "ZEMBRIK_BACKEND",
        "ZEMBRIK_PRODUCTION_KEY", "ZEMBRIK_DEVELOPMENT_KEY", "ZEMBRIK_ANALYTICS_KEY",
        // The system's language and display, for the app itself.
        "LC_ALL", "LC_MESSAGES", "LANG", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
    };
    Environment environment;
    for (const char* name : names) {
        // getenv gives null for an unset variable, which then gets no entry; one set to nothing is
        // stored as an empty string.
        if (const char* value = std::getenv(name)) environment.emplace(name, value);
    }
    return environment;
}

std::filesystem::path configFolder(const Environment& environment) {
    return requireFolder(appFolder(environment, "XDG_CONFIG_HOME", ".config"), "XDG_CONFIG_HOME");
}

std::filesystem::path dataFolder(const Environment& environment) {
    return requireFolder(appFolder(environment, "XDG_DATA_HOME", std::filesystem::path(".local") / "share"),
                         "XDG_DATA_HOME");
}

// Returns none where configFolder would throw, so settings can still load for a user without a
// usable home.
std::optional<std::filesystem::path> userSettingsFile(const Environment& environment) {
    auto folder = appFolder(environment, "XDG_CONFIG_HOME", ".config");
    if (!folder) return std::nullopt;
    return *folder / kSettingsFileName;
}

std::optional<std::filesystem::path> findConfigFolder(const std::filesystem::path& executable) {
    // The installed folder is tried first. For /usr/bin/app, normalising removes the ".." and
    // gives /usr/share/zembrik/config.
    const std::array candidates = {
        (executable.parent_path() / ".." / "share" / "zembrik" / "config").lexically_normal(),
        std::filesystem::path(ZEMBRIK_SOURCE_CONFIG_DIR).lexically_normal(),
    };
    for (const auto& folder : candidates) {
        if (isFile(folder / kSettingsFileName)) return folder;
    }
    return std::nullopt;
}

std::filesystem::path currentExecutable() {
    std::error_code ec;
    // On Linux this link names the running executable, whatever the working directory or the name
    // it was started by.
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) throw SettingsError("cannot find the program's own file: " + ec.message());
    return path;
}

}  // namespace app
