// A hostile settings file: the loader answers with the settings or a SettingsError that names
// the place, never anything else.
#include "app/settings/Settings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zembrik-settings-fuzz-" + std::to_string(::getpid()) + ".toml");
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    app::SettingsSources sources;
    sources.defaultsFile = ZEMBRIK_DEFAULT_SETTINGS;
    sources.settingsFile = file;
    try {
        (void)app::loadSettings(sources);
    } catch (const app::SettingsError&) {
    }
    return 0;
}
