#pragma once
// One settings file laid over the settings read so far.

#include "app/settings/Settings.h"

#include <filesystem>
#include <map>
#include <string>

namespace app {

// Where each value was last set, by "table.key": "file:line", or the option or variable.
using Origins = std::map<std::string, std::string>;

enum class FileRole {
    defaults,  // must set every key
    override,  // may set any subset of the keys
};

// Reads `file` and replaces the values it sets. An unknown table or key, a value of the wrong
// type or one that fails its check, a TOML syntax error, and (for the defaults) a missing key
// throw SettingsError naming the file, line and key; `settings` may then be half updated.
void applySettingsFile(Settings& settings, const std::filesystem::path& file, FileRole role, Origins& origins);

}  // namespace app
