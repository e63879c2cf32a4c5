#include "SettingsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(SettingsDescribe, ShowsSecretsOnlyAsStars) {
    SettingsFolder folder;
    auto sources = folder.sources();
    sources.settingsFile = folder.write("cli.toml", "[server]\nproductionKey = \"prod-Secret-1\"\n"
                                                    "[video]\niceServers = [\"turn://alice:pw-Secret-4@t.example:3478\"]\n"
                                                    "[startup]\nversionUrl = \"https://bob:pw-Secret-5@h.example/v\"\n");
    sources.environment["ZEMBRIK_DEVELOPMENT_KEY"] = "dev-Secret-2";
    sources.environment["ZEMBRIK_ANALYTICS_KEY"] = "an-Secret-3";
    const Settings s = loadSettings(sources);
    ASSERT_EQ(s.server.developmentKey, "dev-Secret-2");

    const auto text = s.describe();
    EXPECT_THAT(text, Not(HasSubstr("Secret")));
    EXPECT_THAT(text, HasSubstr("productionKey = \"***\"\n"));
    EXPECT_THAT(text, HasSubstr("developmentKey = \"***\"\n"));
    EXPECT_THAT(text, HasSubstr("appKey = \"***\"\n"));
    EXPECT_THAT(text, HasSubstr("iceServers = [\"turn://***@t.example:3478\"]\n"));
    EXPECT_THAT(text, HasSubstr("versionUrl = \"https://***@h.example/v\"\n"));
}

TEST(SettingsDescribe, AnEmptySecretIsShownAsEmpty) {
    SettingsFolder folder;
    const auto text = folder.loadWith("[server]\ndevelopmentKey = \"\"\n").describe();
    EXPECT_THAT(text, HasSubstr("developmentKey = \"\"\n"));
    EXPECT_THAT(text, HasSubstr("productionKey = \"***\"\n"));
}

// What describe() prints is a settings file: read back over the defaults it gives the same
// settings, with the secrets now "***". So every value is printed, under its own key.
TEST(SettingsDescribe, PrintsEveryValueSoThatItReadsBack) {
    SettingsFolder folder;
    const Settings original = folder.loadWith(R"([server]
isProduction = true
protocole = "https"
productionUrl = "prod.example"
productionPort = 443
productionKey = "k1"
developmentKey = ""
connectTimeout = 12.25
[scenes]
game = "Tab\tle \"quoted\" \\ back"
[table]
delay = 0.1
animationTime = 1e-3
minBet = 1
[video]
iceServers = ["stun:a:1", "turn:b:2"]
[product]
shareNote = "متجر التطبيقات ✓"
[assets.localization]
languagesJson = ["only.json"]
)");
    ASSERT_TRUE(original.server.isProduction);

    const auto described = folder.write("described.toml", original.describe());
    auto sources = folder.sources();
    sources.settingsFile = described;
    const Settings readBack = loadSettings(sources);

    Settings expected = original;
    expected.server.productionKey = "***";
    expected.analytics.appKey = original.analytics.appKey.empty() ? "" : "***";
    EXPECT_EQ(readBack, expected);
}

}  // namespace
}  // namespace app::testing
