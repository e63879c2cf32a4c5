// The game's command line: what it takes, and what it refuses with a message naming the fault.

#include "app/settings/CommandLine.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(CommandLine, TakesEveryOption) {
    const auto parsed = parseCommandLine({"--settings", "my.toml", "--backend", "http://127.0.0.1:7350", "--verbose",
                                          "--join", "832650", "--screenshot", "shot.png", "--after", "2.5", "--size",
                                          "2340x1080", "--safe-area", "80,0,80,24.5"});
    ASSERT_TRUE(parsed.line) << parsed.error;
    EXPECT_EQ(parsed.line->sources.settingsFile, "my.toml");
    EXPECT_EQ(parsed.line->sources.backend, "http://127.0.0.1:7350");
    EXPECT_TRUE(parsed.line->verbose);
    EXPECT_EQ(parsed.line->join, "832650");
    EXPECT_EQ(parsed.line->screenshot, "shot.png");
    EXPECT_DOUBLE_EQ(parsed.line->screenshotAfter, 2.5);
    EXPECT_EQ(parsed.line->width, 2340);
    EXPECT_EQ(parsed.line->height, 1080);
    EXPECT_EQ(parsed.line->safeArea, (engine::Insets{80, 0, 80, 24.5f}));

    const auto none = parseCommandLine({});
    ASSERT_TRUE(none.line);
    EXPECT_FALSE(none.line->screenshot);
    EXPECT_DOUBLE_EQ(none.line->screenshotAfter, 5);
    EXPECT_EQ(none.line->width, 1280);
    EXPECT_EQ(none.line->safeArea, engine::Insets{});
    EXPECT_TRUE(parseCommandLine({"--help"}).help);
}

TEST(CommandLine, ARefusalNamesTheWordAtFault) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        // A value that is no number used to become 0 seconds without a word.
        {{"--screenshot", "a.png", "--after", "soon"}, "--after wants a number of seconds"},
        {{"--screenshot", "a.png", "--after", "-1"}, "--after wants a number of seconds"},
        {{"--screenshot", "a.png", "--after", "2s"}, "--after wants a number of seconds"},
        {{"--after", "3"}, "--after goes with --screenshot"},
        {{"--settings"}, "--settings"},
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"--verbose", "extra"}, "unexpected argument extra"},
        {{"--size", "1280"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1280x"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "100x100"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1280x720x3"}, "--size wants WIDTHxHEIGHT"},
        {{"--safe-area", "1,2,3"}, "--safe-area wants LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "1,2,3,4,5"}, "--safe-area wants LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "-1,0,0,0"}, "--safe-area wants LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "nan,0,0,0"}, "--safe-area wants LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "400,0,300,0"}, "--safe-area leaves less than half the window"},
    };
    for (const auto& [arguments, message] : cases) {
        const auto parsed = parseCommandLine(arguments);
        EXPECT_FALSE(parsed.line) << arguments.back();
        EXPECT_NE(parsed.error.find(message), std::string::npos) << parsed.error;
    }
    EXPECT_NE(commandLineHelp().find("--screenshot FILE.png"), std::string::npos);
}

}  // namespace
}  // namespace app
