/*
 * Follows a private table code from the text built for it, through the share sheet, to the
 * clipboard and the analytics event. shareCode composes the text with shareText, hands it to the
 * sheet and reports a design event; without analytics the sharing still works and the event
 * becomes a warning. The tests read the results from the fake system's clipboard, the log and the
 * analytics file.
 */
#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/testing/AnalyticsNode.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/headless/HeadlessSystem.h"
#include "engine/headless/TestEngine.h"
#include "menu/MyUtilities.h"
#include "menu/ShareSheet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* NOTE = "[Zembrik is coming to the app stores soon: https://zembrik.invalid/download]";

struct ShareCodeTest : ::testing::Test {
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    // Shared with the engine, so the test can read the clipboard the sheet writes to.
    std::shared_ptr<engine::headless::HeadlessSystem> system = std::make_shared<engine::headless::HeadlessSystem>();
    std::vector<std::string> infos;
    std::vector<std::string> warnings;

    // The system services are replaced before a sheet is made. Log and Warning messages go to
    // separate lists, and other types are dropped.
    void SetUp() override {
        e.setSystemServices(system);
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Log) infos.push_back(m);
            if (type == engine::LogType::Warning) warnings.push_back(m);
        });
    }

    // Called only by tests that expect an event, since the absence of analytics is a case of its
    // own.
    void startAnalytics() { addAnalyticsNode(e.activeScene()); }

    // Reads the event file afresh on each call, one event per line. A file that does not exist
    // gives an empty list, which is also the result when nothing was sent.
    [[nodiscard]] std::vector<std::string> eventLines() const {
        std::ifstream in(t.dataFolder() / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(ShareCodeTest, TheTextNamesTheCodeAndEndsWithTheProductNote) {
    struct Case {
        std::string code;
        std::string note;
        std::string text;
    };
    // The note is appended as it is, so an empty one leaves the space after the exclamation mark.
    // A code of {0} must come out unchanged: it looks like a placeholder, and filling it a second
    // time would damage the text.
    const std::vector<Case> cases = {
        {"123456", NOTE,
         "My private table code is 123456, please join me on Zembrik now! [Zembrik is coming to the app stores soon: "
         "https://zembrik.invalid/download]"},
        {"0", "[soon]", "My private table code is 0, please join me on Zembrik now! [soon]"},
        {"42", "", "My private table code is 42, please join me on Zembrik now! "},
        {"{0}", "x", "My private table code is {0}, please join me on Zembrik now! x"},
    };
    for (const auto& c : cases) EXPECT_EQ(MyUtilities::shareText(c.code, c.note), c.text) << c.code;
}

TEST_F(ShareCodeTest, TheDesktopSheetPutsTheTextOnTheClipboardShowsTheToastAndSaysSo) {
    startAnalytics();
    auto& toast = e.activeScene().createRoot("Toast");
    // Hidden at first, so finding it active later shows that the sheet turned it on.
    toast.setActive(false);
    ShareSheet sheet(e, &toast);
    MyUtilities::shareCode("987654", NOTE, sheet);

    // Built with shareText, whose exact wording has its own test; here only the way to the
    // clipboard and the log is checked.
    const std::string expected = MyUtilities::shareText("987654", NOTE);
    EXPECT_EQ(system->clipboard, expected);
    EXPECT_TRUE(toast.activeSelf());
    EXPECT_NE(std::find(infos.begin(), infos.end(), ShareSheet::COPIED_MESSAGE + expected), infos.end());
}

TEST_F(ShareCodeTest, SharingSendsTheShareCodeDesignEventOnce) {
    startAnalytics();
    // No toast is passed, so the sheet has to work without one.
    ShareSheet sheet(e);
    MyUtilities::shareCode("5", NOTE, sheet);
    const auto lines = eventLines();
    // Exactly one line: neither starting analytics nor the sheet may add an event of its own.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("name":"Private:lobby:shareCode","parameters":{})"), std::string::npos) << lines[0];
}

TEST_F(ShareCodeTest, WithoutAnalyticsTheTextIsStillSharedAndTheMissingEventIsReported) {
    ShareSheet sheet(e);
    MyUtilities::shareCode("5", NOTE, sheet);
    EXPECT_EQ(system->clipboard, MyUtilities::shareText("5", NOTE));
    // The lost event is reported once, and the warning names it so that the gap can be traced.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Private:lobby:shareCode"), std::string::npos);
    EXPECT_TRUE(eventLines().empty());
}

}  // namespace
