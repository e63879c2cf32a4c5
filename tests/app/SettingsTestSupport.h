#pragma once
// Settings files in a temp folder, and an environment whose home is there too, so that no test
// reads the real user's files or the process environment.

#include "app/settings/Settings.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app::testing {

inline std::filesystem::path repositoryDefaults() {
    return std::filesystem::path(ZEMBRIK_TEST_CONFIG_DIR) / "settings.toml";
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path writeFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path;
}

class SettingsFolder {
public:
    [[nodiscard]] std::filesystem::path home() const { return temp_.path() / "home"; }
    [[nodiscard]] std::filesystem::path userFile() const { return home() / ".config" / "zembrik" / "settings.toml"; }
    [[nodiscard]] std::filesystem::path path(const std::string& name) const { return temp_.path() / name; }

    std::filesystem::path write(const std::string& name, std::string_view text) const {
        return writeFile(path(name), text);
    }

    // The repository's defaults, nothing else; HOME points into the temp folder.
    [[nodiscard]] SettingsSources sources() const {
        SettingsSources sources;
        sources.defaultsFile = repositoryDefaults();
        sources.environment = {{"HOME", home().string()}};
        return sources;
    }

    // Loads with `text` as the --settings file.
    [[nodiscard]] Settings loadWith(std::string_view text) const {
        auto s = sources();
        s.settingsFile = write("override.toml", text);
        return loadSettings(s);
    }

private:
    engine::headless::TempFolder temp_;
};

// The message of the SettingsError that `load` throws; fails the test when none is thrown.
template <typename Load>
std::string settingsErrorOf(Load load) {
    try {
        load();
    } catch (const SettingsError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no SettingsError was thrown";
    return {};
}

}  // namespace app::testing
