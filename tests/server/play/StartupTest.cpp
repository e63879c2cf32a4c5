// The splash's two start-up endpoints and the options that set their answers.

#include "server/module/ServerOptions.h"
#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

namespace server::test {
namespace {

// Starts a harness server per endpoint test, asks it over plain GET and compares the parsed JSON,
// first with default options and then with options taken from a parsed command line. The requests
// carry no headers, so no session is involved. The helper throws on a reply that is not ok, so a
// bad status shows up with its target and number instead of as a JSON error. The last test needs
// no server and stops at the option parser.
json get(ServerHarness& server, const std::string& target) {
    const auto reply = server.client()->send({"GET", target, {}, ""});
    if (!reply.ok()) throw std::runtime_error(target + " answered " + std::to_string(reply.status));
    return json::parse(reply.body);
}

TEST(StartupEndpoints, AnswerTheDefaultsWithoutASession) {
    ServerHarness server;
    EXPECT_EQ(get(server, "/startup/server?version=1.2.3"), json({{"server", "prod"}}));
    EXPECT_EQ(get(server, "/startup/version"), json({{"force_update_version", "0.0.0"},
                                                     {"soft_update_version", "0.0.0"},
                                                     {"android_url", ""},
                                                     {"ios_url", ""}}));
}

TEST(StartupEndpoints, AnswerWhatTheOptionsSay) {
    const auto parsed = parseOptions({"--startup-server", "dev", "--force-update-version", "1.2", "--soft-update-version",
                                      "1.4.2", "--android-url", "https://store.example/a", "--ios-url",
                                      "https://store.example/i"},
                                     {});
    // The lambda below dereferences parsed.options, so the test has to stop here when parsing
    // failed.
    ASSERT_TRUE(parsed.options) << parsed.error;
    // Only the startup part is copied, so the harness keeps its own values for the other options.
    ServerHarness server([&parsed](ServerOptions& options) { options.startup = parsed.options->startup; });
    EXPECT_EQ(get(server, "/startup/server?version=0.1.0"), json({{"server", "dev"}}));
    const json version = get(server, "/startup/version");
    // The version comes back as it was typed: 1.2 is not padded to 1.2.0.
    EXPECT_EQ(version["force_update_version"], "1.2");
    EXPECT_EQ(version["soft_update_version"], "1.4.2");
    EXPECT_EQ(version["android_url"], "https://store.example/a");
    EXPECT_EQ(version["ios_url"], "https://store.example/i");
}

TEST(StartupOptions, RefuseValuesTheClientCouldNotUse) {
    // Each entry is a flag and one bad value, parsed alone so that no other argument can cause the
    // refusal.
    const std::vector<std::vector<std::string>> refused = {
        {"--startup-server", ""},           {"--force-update-version", "1.x"}, {"--soft-update-version", "1..2"},
        {"--soft-update-version", ".1"},    {"--force-update-version", "1."},  {"--android-url", "has space"},
        {"--ios-url", std::string(600, 'u')},
    };
    for (const auto& arguments : refused) {
        const auto parsed = parseOptions(arguments, {});
        EXPECT_FALSE(parsed.options) << arguments[0] << " " << arguments[1];
        // The error has to name the offending flag, here arguments[0].
        EXPECT_NE(parsed.error.find(arguments[0]), std::string::npos) << parsed.error;
    }
}

}  // namespace
}  // namespace server::test
