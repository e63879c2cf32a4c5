/*
 * Checks the panel that shows a LogManager's records, built from its real layout file and worked
 * through its buttons. Messages logged through the engine land in the manager; opening the panel
 * takes a snapshot of them, the short records as lines on screen and the full ones joined in
 * fullText for the clipboard. Tests therefore log first and call open() afterwards, and must close
 * and reopen the panel to see later changes. The headless system services stand in for the
 * clipboard.
 */
#include "diagnostics/LogManager.h"
#include "diagnostics/LogsPanel.h"
#include "engine/Layout.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessSystem.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

namespace {

struct LogsPanelTest : ::testing::Test {
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    std::shared_ptr<engine::headless::HeadlessSystem> system = std::make_shared<engine::headless::HeadlessSystem>();
    LogManager* manager = nullptr;
    LogsPanel* panel = nullptr;

    void SetUp() override {
        e.setSystemServices(system);
        manager = &e.activeScene().createRoot("LogManager").add<LogManager>();
        // Small enough that the four messages of the first test overflow it and bring up the drop
        // notice.
        manager->maxRecords = 3;
        e.runFrame(0.1f);
        // Records made during the start would appear as extra lines in the panel.
        manager->fullLogs.clear();
        manager->displayLogs.clear();
        // The panel as its layout lays it out.
        engine::loadLayout(e.activeScene(), std::filesystem::path(ZEMBRIK_TEST_ASSETS_DIR) / "layouts/LogsPanel.json");
        auto* root = e.activeScene().find("LogsPanel");
        ASSERT_NE(root, nullptr);
        // The layout leaves the panel hidden, so nothing is shown until open(), after a test has
        // logged its messages.
        EXPECT_FALSE(root->activeSelf());
        panel = &root->add<LogsPanel>();
    }
    void open() {
        panel->node().setActive(true);
        e.runFrame(0.1f);
    }
    bool press(const char* name) {
        const bool pressed = panel->node().child(name).require<engine::Button>().click();
        e.runFrame(0.1f);
        return pressed;
    }
    [[nodiscard]] std::vector<std::string> shownLines() const {
        std::vector<std::string> out;
        for (const auto* line : panel->lines) out.push_back(line->text);
        return out;
    }
};

TEST_F(LogsPanelTest, ShowsTheKeptRecordsWithTheDropNoticeFirstAndCopiesTheFullOnes) {
    for (const char* m : {"one", "two", "three", "four"}) e.log().info(m);
    open();
    const auto lines = shownLines();
    ASSERT_EQ(lines.size(), manager->displayLogs.size());
    ASSERT_EQ(panel->node().child("Lines").children().size(), lines.size() + 1);  // the copies and the template
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("older records dropped"), std::string::npos) << lines.front();
    EXPECT_EQ(lines.back(), LogManager::shortRecord("four", engine::LogType::Log));
    EXPECT_FALSE(panel->node().child("Lines/Line").activeSelf());  // the template stays hidden
    EXPECT_TRUE(panel->lines.back()->node().activeSelf());           // the newest is in view

    std::string expected;
    // The copy is the full records in order, joined with nothing between them, as each already
    // begins with a line feed.
    for (const auto& r : manager->fullLogs) expected += r;
    EXPECT_TRUE(press(LogsPanel::COPY_BUTTON));
    EXPECT_EQ(system->clipboard, expected);
    EXPECT_NE(system->clipboard.find("stackTrace: "), std::string::npos);
}

TEST_F(LogsPanelTest, ALongRecordIsShortenedOnScreenOnlyAndNeverInsideACharacter) {
    const std::string longText = "x" + std::string(400, 'y') + "\u00e9\u00e9\u00e9" + std::string(400, 'z');
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(cut);
        manager->fullLogs.clear();
        manager->displayLogs.clear();
        // Put the two-byte letters where the cut falls, one byte later on the second pass.
        const std::string record = LogManager::shortRecord("", engine::LogType::Log);
        // The record's heading and the 'a's together fill SHOWN_BYTES - 1 + cut bytes. With cut 0
        // the first two-byte letter straddles the limit, so the text must end one byte short of
        // it; with cut 1 the letter starts exactly at the limit and the text before it fits whole.
        const std::string message = std::string(LogsPanel::SHOWN_BYTES - record.size() - 1 + cut, 'a') + "\u00e9\u00e9" + longText;
        e.log().info(message);
        open();
        ASSERT_EQ(shownLines().size(), 1u);
        const std::string shown = shownLines().front();
        // The 3 extra bytes are the ellipsis in UTF-8.
        EXPECT_LE(shown.size(), LogsPanel::SHOWN_BYTES + 3);
        EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
        const std::string kept = shown.substr(0, shown.size() - 3);
        // Searching backwards from position 0 can match only there, so this asks whether the
        // record starts with the kept text.
        EXPECT_EQ(manager->displayLogs.front().rfind(kept, 0), 0u);
        // In UTF-8 the letter is 0xC3 0xA9, so a text ending in 0xC3 has lost its second half.
        EXPECT_NE(static_cast<unsigned char>(kept.back()), 0xC3);  // no half of a two-byte letter
        EXPECT_NE(panel->fullText.find(longText), std::string::npos);  // the copy is whole
        // Closed here so that the next pass's open() is a real reopening and reads the new record.
        panel->node().setActive(false);
        e.runFrame(0.1f);
    }
}

TEST_F(LogsPanelTest, ARecordOfManyLinesShowsItsFirstOnly) {
    e.log().info("first\nsecond\nthird");
    open();
    ASSERT_EQ(shownLines().size(), 1u);
    EXPECT_EQ(shownLines().front(), LogManager::shortRecord("first", engine::LogType::Log) + "\u2026");
    EXPECT_NE(panel->fullText.find("first\nsecond\nthird"), std::string::npos);
}

TEST_F(LogsPanelTest, ClearingEmptiesTheManagerButTheScreenAndTheCopyKeepTheOldRecordsUntilReopened) {
    e.log().info("hello");
    open();
    const std::string before = panel->fullText;
    EXPECT_TRUE(press(LogsPanel::CLEAR_BUTTON));
    EXPECT_TRUE(manager->fullLogs.empty());
    EXPECT_TRUE(manager->displayLogs.empty());
    EXPECT_EQ(shownLines().size(), 1u);
    // The manager is empty by now, so the copied text can only come from what the panel took when
    // it opened.
    EXPECT_TRUE(press(LogsPanel::COPY_BUTTON));
    EXPECT_EQ(system->clipboard, before);

    EXPECT_TRUE(press(LogsPanel::CLOSE_BUTTON));
    EXPECT_FALSE(panel->node().activeSelf());
    open();
    EXPECT_TRUE(shownLines().empty());
    EXPECT_TRUE(panel->fullText.empty());
}

}  // namespace
