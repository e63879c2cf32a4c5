#include "SettingsTestSupport.h"

#include "app/settings/Folders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace app::testing {
namespace {

using ::testing::HasSubstr;

struct KeyLine {
    std::size_t index;  // 0-based line index in the file
    std::string table;
    std::string key;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every "key = value" line of a settings text, with the table it belongs to.
std::vector<KeyLine> keyLines(const std::vector<std::string>& lines) {
    static const std::regex header(R"(^\[([A-Za-z.]+)\]\s*$)");
    static const std::regex assignment(R"(^([A-Za-z]+)\s*=)");
    std::vector<KeyLine> keys;
    std::string table;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (std::regex_search(lines[i], m, header)) table = m[1];
        else if (std::regex_search(lines[i], m, assignment)) keys.push_back({i, table, m[1]});
    }
    return keys;
}

TEST(SettingsDefaults, PointEverythingAtTheLocalBackend) {
    SettingsFolder folder;
    const Settings s = loadSettings(folder.sources());

    EXPECT_FALSE(s.server.isProduction);
    EXPECT_EQ(s.server.protocole, "http");
    EXPECT_EQ(s.server.productionUrl, "127.0.0.1");
    EXPECT_EQ(s.server.productionPort, 7350);
    EXPECT_EQ(s.server.productionKey, "defaultkey");
    EXPECT_EQ(s.server.developmentUrl, "127.0.0.1");
    EXPECT_EQ(s.server.developmentPort, 7350);
    EXPECT_EQ(s.server.developmentKey, "defaultkey");
    EXPECT_EQ(s.server.connectTimeout, 60.0);

    EXPECT_EQ(s.startup.serverSelectionUrl, "http://127.0.0.1:7350/startup/server?version=");
    EXPECT_EQ(s.startup.versionUrl, "http://127.0.0.1:7350/startup/version");
    EXPECT_EQ(s.startup.loadingTime, 2.0);
    EXPECT_EQ(s.video.signallingUrl, "ws://127.0.0.1:7350/signaling");

    EXPECT_EQ(s.scenes.splash, "Splash");
    EXPECT_EQ(s.scenes.onBoarding, "Onboarding");
    EXPECT_EQ(s.scenes.mainMenu, "MainMenu");
    EXPECT_EQ(s.scenes.game, "Game");
    EXPECT_EQ(s.scenes.disconnect, "Disconnect");

    EXPECT_EQ(s.table.turnDuration, 20.0);
    EXPECT_EQ(s.table.readyDelay, 6.0);
    EXPECT_EQ(s.table.reportCooldown, 310.0);
    EXPECT_EQ(s.table.minBet, 500);
    EXPECT_EQ(s.table.maxBet, 10000);
    EXPECT_EQ(s.table.sliderStep, 100.0);
    EXPECT_EQ(s.video.restartCheckTime, 40.0);
    EXPECT_EQ(s.video.restartDelay, 5.0);

    // Left open: chosen values, which only have to be usable.
    EXPECT_GT(s.connection.counterTimeOut, 0);
    EXPECT_GT(s.connection.reconnectTimer, 0);
    EXPECT_GT(s.table.animationTime, 0.0);
    EXPECT_GT(s.video.timeOut, 0.0);
    EXPECT_GT(s.wheel.baseSpeed, 1.0);
    EXPECT_EQ(s.assets.localization.languagesJson.size(), 2u);
}

TEST(SettingsDefaults, AssetsRootIsTheRepositorysAssetsFolder) {
    SettingsFolder folder;
    const Settings s = loadSettings(folder.sources());
    const auto expected = (std::filesystem::path(ZEMBRIK_TEST_CONFIG_DIR) / ".." / "assets").lexically_normal();
    EXPECT_EQ(s.assets.root, expected.string());
    EXPECT_EQ(assetPath(s.assets, s.assets.sounds.dealClip), expected / "sounds/deal.wav");
    EXPECT_EQ(assetPath(s.assets, "/abs/x.png"), std::filesystem::path("/abs/x.png"));
}

// The defaults file is the documentation of every setting: each key must be in it, with a
// comment, and a defaults file that lacks one is refused.
TEST(SettingsDefaults, FileSetsAndDocumentsEveryKey) {
    const auto lines = linesOf(readFile(repositoryDefaults()));
    const auto keys = keyLines(lines);
    ASSERT_GT(keys.size(), 50u);

    const std::regex assignment(R"(^[A-Za-z]+\s*=)");
    SettingsFolder folder;
    const auto defaultsCopy = folder.path("defaults/settings.toml");
    for (const auto& k : keys) {
        SCOPED_TRACE("[" + k.table + "] " + k.key);

        std::size_t above = k.index;
        while (above > 0 && std::regex_search(lines[above - 1], assignment)) --above;
        ASSERT_GT(above, 0u);
        EXPECT_TRUE(lines[above - 1].starts_with("# ")) << "no comment above the key";

        std::string without;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i != k.index) without += lines[i] + "\n";
        }
        writeFile(defaultsCopy, without);
        auto sources = folder.sources();
        sources.defaultsFile = defaultsCopy;
        EXPECT_EQ(settingsErrorOf([&] { (void)loadSettings(sources); }),
                  defaultsCopy.string() + ": [" + k.table + "] " + k.key +
                      ": missing; the defaults file must set every key");
    }
}

TEST(SettingsDefaults, DescribeShowsExactlyTheKeysOfTheDefaultsFile) {
    SettingsFolder folder;
    const auto described = keyLines(linesOf(loadSettings(folder.sources()).describe()));
    const auto documented = keyLines(linesOf(readFile(repositoryDefaults())));
    std::vector<std::string> a, b;
    for (const auto& k : described) a.push_back(k.table + "." + k.key);
    for (const auto& k : documented) b.push_back(k.table + "." + k.key);
    EXPECT_EQ(a, b);
}

TEST(SettingsDefaults, ConfigFolderIsFoundBesideAnInstalledProgramElseInTheSourceTree) {
    // The tests run from the build tree, which has no share/ folder beside it.
    const auto fromBuildTree = findConfigFolder(currentExecutable());
    ASSERT_TRUE(fromBuildTree.has_value());
    EXPECT_EQ(*fromBuildTree, std::filesystem::path(ZEMBRIK_TEST_CONFIG_DIR).lexically_normal());

    SettingsFolder folder;
    folder.write("prefix/share/zembrik/config/settings.toml", "");
    const auto installed = findConfigFolder(folder.path("prefix/bin/zembrik"));
    ASSERT_TRUE(installed.has_value());
    EXPECT_EQ(*installed, folder.path("prefix/share/zembrik/config").lexically_normal());
}

}  // namespace
}  // namespace app::testing
