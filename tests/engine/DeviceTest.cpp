/*
 * Checks how an installation's id is kept on disk, and how locales and platforms turn into words.
 * DeviceInfo::load works on the folder it is given, so two loads of one temporary folder act as
 * two runs of one installation, and a second folder as another installation. The id lives there in
 * a file named device-id, which some tests write beforehand to see whether load keeps or replaces
 * it. The language and platform tests need no folder.
 */
#include "engine/Device.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

using engine::DeviceInfo;
using engine::RuntimePlatform;

TEST(Device, IdStaysTheSameForOneInstallationAndDiffersForAnother) {
    engine::headless::TempFolder a, b;
    const auto first = DeviceInfo::load(a.path(), "1.0", RuntimePlatform::Android, "English");
    const auto again = DeviceInfo::load(a.path(), "1.1", RuntimePlatform::Android, "English");
    const auto other = DeviceInfo::load(b.path(), "1.0", RuntimePlatform::Android, "English");
    // The third group must start with 4, the UUID version, and the fourth with 8, 9, a or b, the
    // variant. Only lower-case digits match.
    EXPECT_TRUE(std::regex_match(first.deviceId, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first.deviceId << " is a version-4 UUID";
    EXPECT_EQ(first.deviceId, again.deviceId);
    EXPECT_NE(first.deviceId, other.deviceId);
    // The version comes from the current call, not from anything kept with the id.
    EXPECT_EQ(again.appVersion, "1.1");
}

TEST(Device, ADamagedIdFileIsReplaced) {
    engine::headless::TempFolder a;
    // The temporary stream closes at the end of the statement, so the text is on disk before load
    // reads it. One character is too short to pass as an id. The second load must return the new
    // id, which shows that the replacement was written back.
    std::ofstream(a.path() / "device-id") << "x\n";
    const auto info = DeviceInfo::load(a.path(), "1.0", RuntimePlatform::Desktop, "English");
    EXPECT_EQ(info.deviceId.size(), 36u);
    EXPECT_EQ(DeviceInfo::load(a.path(), "1.0", RuntimePlatform::Desktop, "English").deviceId, info.deviceId);
}

// The id alone signs in: whether made now or left by an older build with the default
// permissions, only the owner may read it afterwards.
TEST(Device, TheIdFileIsReadableByItsOwnerOnly) {
    namespace fs = std::filesystem;
    // All read, write and execute bits beyond the owner's; none may be left after a load.
    const auto othersOrGroup = fs::perms::group_all | fs::perms::others_all;
    engine::headless::TempFolder fresh, old;
    DeviceInfo::load(fresh.path(), "1.0", RuntimePlatform::Desktop, "English");
    std::ofstream(old.path() / "device-id") << "0123456789-old-install\n";
    fs::permissions(old.path() / "device-id", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                  fs::perms::others_read);
    // This id is 22 characters and no UUID, yet it must survive: tightening the permissions may
    // not cost an installation its identity.
    EXPECT_EQ(DeviceInfo::load(old.path(), "1.0", RuntimePlatform::Desktop, "English").deviceId, "0123456789-old-install");
    for (const auto* folder : {&fresh, &old}) {
        const auto perms = fs::status(folder->path() / "device-id").permissions();
        EXPECT_EQ(perms & othersOrGroup, fs::perms::none) << folder->path();
        EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
    }
    // A leftover temporary would be a second copy of the id.
    EXPECT_FALSE(fs::exists(fresh.path() / "device-id.tmp"));
}

TEST(Device, LanguageFromLocale) {
    // The part before the underscore or hyphen must be exactly "ar", so "arz" is not Arabic.
    // Everything else here, "C" and the empty locale included, falls back to English.
    const std::pair<const char*, const char*> cases[] = {
        {"ar_EG.UTF-8", "Arabic"}, {"ar", "Arabic"}, {"ar-SA", "Arabic"}, {"en_US.UTF-8", "English"},
        {"C", "English"},          {"", "English"},  {"fr_FR", "English"}, {"arz", "English"},
    };
    for (const auto& [locale, language] : cases) EXPECT_EQ(engine::languageFromLocale(locale), language) << locale;
}

TEST(Device, PlatformWords) {
    EXPECT_STREQ(engine::platformWord(RuntimePlatform::Android), "android");
    EXPECT_STREQ(engine::platformWord(RuntimePlatform::IPhonePlayer), "ios");
}

}  // namespace
