/*
 * Writes small TOML files through a SettingsFolder, loads them with loadSettings and checks which
 * source wins for a key. The defaults lie at the bottom, then the user file, then the file given
 * as settingsFile; above the files, the environment gives the secret keys and the backend, and the
 * backend option beats its variable. Tests change a copy of the sources and load again, so a
 * result depends only on the files on disk and the sources passed in. Failures are checked by
 * their message, which names the file or variable at fault.
 */
#include "SettingsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(SettingsLayers, UserFileThenSettingsFileEachOverrideOnlyWhatTheySet) {
    SettingsFolder folder;
    writeFile(folder.userFile(), "[server]\nproductionPort = 1111\ndevelopmentUrl = \"dev.user\"\n"
                                 "[scenes]\ngame = \"UserGame\"\n");
    auto sources = folder.sources();

    // Loaded before settingsFile is set, so this shows the user file directly over the defaults.
    const Settings userOnly = loadSettings(sources);
    EXPECT_EQ(userOnly.server.productionPort, 1111);
    EXPECT_EQ(userOnly.server.developmentUrl, "dev.user");
    EXPECT_EQ(userOnly.scenes.game, "UserGame");
    EXPECT_EQ(userOnly.server.developmentPort, 7350);  // untouched: the default

    sources.settingsFile = folder.write("cli.toml", "[server]\nproductionPort = 2222\n");
    const Settings both = loadSettings(sources);
    EXPECT_EQ(both.server.productionPort, 2222);
    EXPECT_EQ(both.server.developmentUrl, "dev.user");
    EXPECT_EQ(both.scenes.game, "UserGame");

    // Nothing else moved.
    Settings expected = loadSettings(folder.sources());
    // The fresh sources have no settings file but still find the user file, so at this point the
    // two differ in the production port alone: 1111 against 2222.
    EXPECT_NE(expected, both);
    expected.server.productionPort = 2222;
    expected.server.developmentUrl = "dev.user";
    expected.scenes.game = "UserGame";
    // Comparing whole Settings catches a layer that resets a key it does not mention, which the
    // single checks above could miss.
    EXPECT_EQ(expected, both);
}

TEST(SettingsLayers, UserFileIsFoundThroughXdgConfigHomeElseHome) {
    SettingsFolder folder;
    // Both files exist during every case, so the name that comes out tells which one was read.
    writeFile(folder.userFile(), "[scenes]\ngame = \"FromHome\"\n");
    writeFile(folder.path("xdg/zembrik/settings.toml"), "[scenes]\ngame = \"FromXdg\"\n");

    struct Case {
        const char* name;
        Environment environment;
        const char* game;
    };
    // "Game" is the default. The last case expects it although the file under HOME exists: a valid
    // XDG folder without a settings file does not fall back to HOME.
    const Case cases[] = {
        {"home only", {{"HOME", folder.home().string()}}, "FromHome"},
        {"xdg wins", {{"HOME", folder.home().string()}, {"XDG_CONFIG_HOME", folder.path("xdg").string()}}, "FromXdg"},
        {"relative xdg is ignored", {{"HOME", folder.home().string()}, {"XDG_CONFIG_HOME", "xdg"}}, "FromHome"},
        {"no home: no user file", {}, "Game"},
        {"xdg without a file there", {{"HOME", folder.home().string()}, {"XDG_CONFIG_HOME", folder.path("none").string()}}, "Game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sources = folder.sources();
        // Replaces the whole environment rather than adding to it, so the case with no variables
        // really has no HOME.
        sources.environment = c.environment;
        EXPECT_EQ(loadSettings(sources).scenes.game, c.game);
    }
}

TEST(SettingsLayers, SettingsFileMustExist) {
    SettingsFolder folder;
    auto sources = folder.sources();
    sources.settingsFile = folder.path("missing.toml");
    // A missing user file is passed over silently, but a file asked for by name has to be there.
    EXPECT_EQ(settingsErrorOf([&] { (void)loadSettings(sources); }),
              folder.path("missing.toml").string() + ": no such settings file (given with --settings)");
}

TEST(SettingsLayers, EnvironmentGivesSecretsOverEveryFile) {
    SettingsFolder folder;
    // The user file sets both server keys and the other file only the production one, so "files
    // only" yields cli-prod beside user-dev: the files are merged key by key, not section by
    // section.
    writeFile(folder.userFile(), "[server]\nproductionKey = \"user-prod\"\ndevelopmentKey = \"user-dev\"\n");
    auto sources = folder.sources();
    sources.settingsFile = folder.write("cli.toml", "[server]\nproductionKey = \"cli-prod\"\n[analytics]\nappKey = \"cli-an\"\n");

    struct Case {
        const char* name;
        Environment variables;
        const char* productionKey;
        const char* developmentKey;
        const char* analyticsKey;
    };
    const Case cases[] = {
        {"files only", {}, "cli-prod", "user-dev", "cli-an"},
        {"all three",
         {{"ZEMBRIK_PRODUCTION_KEY", "env-prod"}, {"ZEMBRIK_DEVELOPMENT_KEY", "env-dev"}, {"ZEMBRIK_ANALYTICS_KEY", "env-an"}},
         "env-prod", "env-dev", "env-an"},
        {"empty counts as unset", {{"ZEMBRIK_PRODUCTION_KEY", ""}}, "cli-prod", "user-dev", "cli-an"},
        {"only development", {{"ZEMBRIK_DEVELOPMENT_KEY", "env-dev"}}, "cli-prod", "env-dev", "cli-an"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = sources;
        // Inserted beside the variables already there, because HOME must stay for the user file to
        // be found. Working on a copy keeps one case's keys out of the next.
        s.environment.insert(c.variables.begin(), c.variables.end());
        const Settings settings = loadSettings(s);
        EXPECT_EQ(settings.server.productionKey, c.productionKey);
        EXPECT_EQ(settings.server.developmentKey, c.developmentKey);
        EXPECT_EQ(settings.analytics.appKey, c.analyticsKey);
    }
}

TEST(SettingsLayers, EnvironmentDoesNotSetWhatIsNotASecret) {
    SettingsFolder folder;
    auto sources = folder.sources();
    sources.environment["ZEMBRIK_PRODUCTION_PORT"] = "1";
    sources.environment["ZEMBRIK_PRODUCTIONPORT"] = "1";
    // Compares everything, so the value 1 would be noticed in whichever field it ended up.
    EXPECT_EQ(loadSettings(sources), loadSettings(folder.sources()));
}

TEST(SettingsLayers, BackendOptionWinsOverEnvironmentAndFiles) {
    SettingsFolder folder;
    auto sources = folder.sources();
    sources.settingsFile = folder.write("cli.toml", "[server]\nprotocole = \"https\"\nproductionUrl = \"prod.example\"\n"
                                                    "productionPort = 443\n");

    struct Case {
        const char* name;
        std::optional<std::string> option;
        const char* variable;
        const char* scheme;
        const char* host;
        int port;
    };
    // The file's https, prod.example and 443 differ from both backends, so the last case proves
    // that an empty variable leaves all three parts alone.
    const Case cases[] = {
        {"variable", std::nullopt, "http://10.0.0.5:8000", "http", "10.0.0.5", 8000},
        {"option over variable", "https://b.example:9443", "http://10.0.0.5:8000", "https", "b.example", 9443},
        {"empty variable is unset, file stays", std::nullopt, "", "https", "prod.example", 443},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = sources;
        s.backend = c.option;
        s.environment["ZEMBRIK_BACKEND"] = c.variable;
        const Settings settings = loadSettings(s);
        EXPECT_EQ(settings.server.protocole, c.scheme);
        EXPECT_EQ(settings.server.productionUrl, c.host);
        EXPECT_EQ(settings.server.productionPort, c.port);
        // A backend replaces the development server as well as the production one. The case with
        // neither option nor variable is left out, since its file sets only the production side.
        if (*c.variable || c.option) {
            EXPECT_EQ(settings.server.developmentUrl, c.host);
            EXPECT_EQ(settings.server.developmentPort, c.port);
        }
    }
}

TEST(SettingsLayers, BackendTakesAlongTheEndpointsThatWereOnTheReplacedServer) {
    SettingsFolder folder;
    auto sources = folder.sources();
    // An IPv6 host needs brackets in a URL to keep its colons apart from the port. The stored host
    // is the bare ::1, and the brackets come back when an endpoint is built from it.
    sources.backend = "https://[::1]:9001";
    sources.settingsFile = folder.write("cli.toml", "[startup]\nversionUrl = \"https://cdn.example/version\"\n");

    const Settings s = loadSettings(sources);
    EXPECT_EQ(s.startup.serverSelectionUrl, "https://[::1]:9001/startup/server?version=");
    // The signalling endpoint is a web socket, so https turns into wss here rather than being
    // copied.
    EXPECT_EQ(s.video.signallingUrl, "wss://[::1]:9001/signaling");
    EXPECT_EQ(s.social.graphUrl, "https://[::1]:9001/dev/social");
    EXPECT_EQ(s.startup.versionUrl, "https://cdn.example/version");  // was elsewhere: stays
    EXPECT_EQ(s.server.developmentUrl, "::1");
}

TEST(SettingsLayers, BadBackendVariableIsNamedInTheError) {
    SettingsFolder folder;
    auto sources = folder.sources();
    // Host and port are well formed, which leaves the scheme as the only thing to refuse.
    sources.environment["ZEMBRIK_BACKEND"] = "ftp://h:1";
    EXPECT_THAT(settingsErrorOf([&] { (void)loadSettings(sources); }),
                StartsWith("ZEMBRIK_BACKEND: the scheme must be http or https"));
}

TEST(SettingsLayers, RelativeAssetsRootIsTakenFromTheFileThatSetsIt) {
    SettingsFolder folder;
    writeFile(folder.userFile(), "[assets]\nroot = \"my-assets\"\n");
    // The base is the folder holding the user file, not the directory the program was started in.
    EXPECT_EQ(loadSettings(folder.sources()).assets.root,
              (folder.userFile().parent_path() / "my-assets").lexically_normal().string());

    // An absolute root keeps its place but is still normalized, so zembrik/.. drops out. It also
    // wins over the relative root in the user file written above.
    const Settings absolute = folder.loadWith("[assets]\nroot = \"/opt/zembrik/../assets\"\n");
    EXPECT_EQ(absolute.assets.root, "/opt/assets");
}

TEST(SettingsLayers, BetLimitsAreCheckedTogetherAfterLayering) {
    SettingsFolder folder;
    // 20000 is a valid minimum by itself; it only clashes with the default maximum of 10000, which
    // is why the check has to wait until the layers are merged.
    writeFile(folder.userFile(), "[table]\nminBet = 20000\n");
    const auto message = settingsErrorOf([&] { (void)loadSettings(folder.sources()); });
    EXPECT_THAT(message, StartsWith(repositoryDefaults().string() + ":"));
    EXPECT_THAT(message, HasSubstr("[table] maxBet: must be at least minBet (20000, set at " +
                                   folder.userFile().string() + ":2), got 10000"));

    // Equal limits are allowed.
    writeFile(folder.userFile(), "[table]\nminBet = 20000\nmaxBet = 20000\n");
    EXPECT_EQ(loadSettings(folder.sources()).table.controls.maxBet, 20000);
}

}  // namespace
}  // namespace app::testing
