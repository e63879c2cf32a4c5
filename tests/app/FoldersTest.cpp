/*
 * Checks how the per-user folders and the settings file path follow from an Environment, which the
 * first two tests build by hand so that the variables of the machine running them don't matter.
 * The last test reads the real process environment instead and checks which names get through.
 */
#include "app/settings/Folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Folders, FollowXdgElseHome) {
    struct Case {
        const char* name;
        Environment environment;
        const char* config;
        const char* data;
    };
    // An XDG value counts only when it is an absolute path: "cfg" gives /home/ann/.config/zembrik,
    // not cfg/zembrik. Each folder looks at its own variable, and HOME is not needed once both are
    // set.
    const Case cases[] = {
        {"home", {{"HOME", "/home/ann"}}, "/home/ann/.config/zembrik", "/home/ann/.local/share/zembrik"},
        {"xdg", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/dat"}}, "/cfg/zembrik",
         "/dat/zembrik"},
        {"relative xdg ignored", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}, {"XDG_DATA_HOME", "dat"}},
         "/home/ann/.config/zembrik", "/home/ann/.local/share/zembrik"},
        {"empty xdg ignored", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}}, "/home/ann/.config/zembrik",
         "/home/ann/.local/share/zembrik"},
        {"xdg without home", {{"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/dat"}}, "/cfg/zembrik", "/dat/zembrik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(configFolder(c.environment), std::filesystem::path(c.config));
        EXPECT_EQ(dataFolder(c.environment), std::filesystem::path(c.data));
        EXPECT_EQ(userSettingsFile(c.environment), std::filesystem::path(c.config) / "settings.toml");
    }
}

TEST(Folders, WithoutAnyHomeThereAreNone) {
    const Environment cases[] = {{}, {{"HOME", "relative/home"}}, {{"HOME", ""}}};
    for (const auto& environment : cases) {
        // With no usable home the two folders throw, while the settings file is merely absent, so
        // a caller can go on without one.
        EXPECT_THROW((void)configFolder(environment), SettingsError);
        EXPECT_THROW((void)dataFolder(environment), SettingsError);
        EXPECT_FALSE(userSettingsFile(environment).has_value());
    }
}

TEST(Folders, ProcessEnvironmentHoldsOnlyTheVariablesThatMatter) {
    const auto environment = processEnvironment();
    // An empty environment passes too: no variable is required to be set.
    for (const auto& [name, value] : environment) {
        const bool languageOrDisplay = name == "LANG" || name.starts_with("LC_") || name == "DISPLAY" ||
                                       name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM";
        EXPECT_TRUE(name == "HOME" || name.starts_with("XDG_") || name.starts_with("ZEMBRIK_") || languageOrDisplay)
            << name;
    }
    EXPECT_FALSE(environment.contains("PATH"));
}

}  // namespace
}  // namespace app
