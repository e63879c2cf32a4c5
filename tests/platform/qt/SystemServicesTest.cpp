/*
 * Checks which addresses count as openable and how the headless system services behave in place of
 * a real desktop. The address rule is tested alone through a table, then a HeadlessSystem is used
 * directly, and finally one is reached through a TestEngine and replaced while the engine exists.
 */
#include "engine/SystemServices.h"
#include "engine/headless/HeadlessSystem.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenableUrl, OnlyWebAndMailAddressesWithoutControlCharacters) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://play.example/update", true},
        {"http://127.0.0.1:7350/", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:help@example.org", true},
        {"", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"/usr/bin/xterm", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\x7f", false},
        {" https://example.org", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::isOpenableUrl(c.url), c.openable) << c.url;
}

TEST(HeadlessSystem, RecordsWhatWasOpenedAndRefused) {
    engine::headless::HeadlessSystem system;
    EXPECT_TRUE(system.openUrl("https://example.org"));
    EXPECT_FALSE(system.openUrl("file:///etc/passwd"));
    EXPECT_EQ(system.openedUrls, std::vector<std::string>{"https://example.org"});
    EXPECT_EQ(system.refusedUrls, std::vector<std::string>{"file:///etc/passwd"});
    system.setClipboardText("4521");
    EXPECT_EQ(system.clipboardText(), "4521");
}

TEST(HeadlessSystem, TheEngineStartsWithOneThatSpeaksTheDevicesLanguage) {
    engine::headless::TestEngine t({.systemLanguage = "Arabic"});
    auto& services = t.engine().systemServices();
    EXPECT_EQ(services.systemLanguage(), "Arabic");
    EXPECT_TRUE(services.isInternetReachable());

    // The test keeps a shared pointer of its own, so it can compare addresses at the end: the same
    // object after the null call shows that the earlier services stayed in place.
    auto own = std::make_shared<engine::headless::HeadlessSystem>("English");
    own->reachable = false;
    t.engine().setSystemServices(own);
    EXPECT_FALSE(t.engine().systemServices().isInternetReachable());
    t.engine().setSystemServices(nullptr);  // ignored
    EXPECT_EQ(&t.engine().systemServices(), own.get());
}

}  // namespace
