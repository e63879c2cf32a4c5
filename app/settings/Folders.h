#pragma once
// Where the app keeps its files: the user's settings, the persistent data, and the defaults that
// come with the program.

#include "app/settings/Settings.h"

#include <filesystem>
#include <optional>

namespace app {

inline constexpr const char* kSettingsFileName = "settings.toml";

// The variables that the settings and folders depend on (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME
// and the ZEMBRIK_ ones), read from this process's environment.
Environment processEnvironment();

// $XDG_CONFIG_HOME/zembrik, else ~/.config/zembrik. Throws SettingsError when neither
// XDG_CONFIG_HOME nor HOME is an absolute path.
std::filesystem::path configFolder(const Environment& environment = processEnvironment());

// $XDG_DATA_HOME/zembrik, else ~/.local/share/zembrik. Throws SettingsError when neither
// XDG_DATA_HOME nor HOME is an absolute path.
std::filesystem::path dataFolder(const Environment& environment = processEnvironment());

// The user's own settings file, configFolder()/settings.toml; none without a home.
std::optional<std::filesystem::path> userSettingsFile(const Environment& environment);

// The folder of the defaults file: share/zembrik/config beside an installed program, else the
// source tree's config/ folder that the program was built from; none when neither exists.
std::optional<std::filesystem::path> findConfigFolder(const std::filesystem::path& executable);

// The running program's own file.
std::filesystem::path currentExecutable();

}  // namespace app
