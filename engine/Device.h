#pragma once
// Facts about the device and the installed app.

#include <filesystem>
#include <string>

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, Desktop };

struct DeviceInfo {
    std::string deviceId;            // the same for one installation
    std::string appVersion;          // e.g. "1.4.2"
    RuntimePlatform platform = RuntimePlatform::Desktop;
    std::string systemLanguage;      // English name, e.g. "English", "Arabic"
    std::filesystem::path dataFolder;  // persistent, writable

    // Facts for this installation: the device id is read from the data folder, or made
    // (a random UUID) and stored there on the first run. Throws std::runtime_error when the
    // folder cannot be created or the id cannot be stored.
    static DeviceInfo load(const std::filesystem::path& dataFolder, std::string appVersion,
                           RuntimePlatform platform, std::string systemLanguage);
};

// "android", "ios" or "desktop".
const char* platformWord(RuntimePlatform platform);

// The English name of a language from a locale name such as "ar_EG.UTF-8" or "en-US";
// "English" for anything not known.
std::string languageFromLocale(const std::string& locale);

// A random version-4 UUID in its usual text form.
std::string makeUuid();

// A random id kept in `file`, readable by its owner only, made on first use: for ids that sign
// in (the device's, an account's secret at a stand-in). Throws std::runtime_error when it
// cannot be stored.
std::string ownerOnlyId(const std::filesystem::path& file);
// Replaces `file` with `text`, readable by its owner only, whole or not at all. Throws
// std::runtime_error when it cannot.
void writeOwnerOnlyFile(const std::filesystem::path& file, const std::string& text);

}  // namespace engine
