/*
 * Sends messages through the engine's log and checks what a LogManager keeps of them in its two
 * in-memory lists and in LogFile.txt. Each caught message becomes a full record with its stack
 * trace and a short one without. The manager subscribes during its first frame, so tests call
 * startManager() before logging what they want recorded. The lists change at once, whereas logged
 * records are looked for in the file only after a further frame.
 */
#include "diagnostics/LogManager.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct LogManagerTest : ::testing::Test {
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();

    LogManager& startManager() {
        auto& m = e.activeScene().createRoot("LogManager").add<LogManager>();
        e.runFrame(0.1f);  // start
        return m;
    }
};

TEST_F(LogManagerTest, RecordsHaveTheFullAndShortLayouts) {
    auto& m = startManager();
    // Anything recorded during the start would shift the indexes checked below.
    m.fullLogs.clear();
    m.displayLogs.clear();
    e.log().info("hello");
    ASSERT_EQ(m.fullLogs.size(), 1u);
    EXPECT_EQ(m.fullLogs[0], "\nType:\nLog\nCondition:\nhello\nstackTrace: \n");
    EXPECT_EQ(m.displayLogs[0], "\nType:\nLog\nCondition:\nhello");
    e.log().exception("boom", "at X");
    EXPECT_EQ(m.fullLogs[1], "\nType:\nException\nCondition:\nboom\nstackTrace: \nat X");
}

TEST_F(LogManagerTest, MessagesBeforeStartAreNotCaughtAndThePathIsLoggedFirstToOthers) {
    e.log().info("too early");
    auto& m = startManager();
    EXPECT_EQ(m.path, (t.dataFolder() / "LogFile.txt").string());
    for (const auto& r : m.displayLogs) EXPECT_EQ(r.find("too early"), std::string::npos);
    EXPECT_TRUE(m.displayLogs.empty());  // the path message precedes the subscription
}

TEST_F(LogManagerTest, ALeftOverLogFileIsDeletedAtStartAndThatIsTheFirstRecord) {
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the manager starts.
    std::ofstream(t.dataFolder() / "LogFile.txt") << "old run";
    auto& m = startManager();
    std::stringstream file;
    // A file that does not exist leaves the stringstream empty, so the check holds whether or not
    // the file was made anew.
    file << std::ifstream(t.dataFolder() / "LogFile.txt").rdbuf();
    EXPECT_EQ(file.str().find("old run"), std::string::npos);  // this run's records only
    ASSERT_FALSE(m.displayLogs.empty());
    EXPECT_EQ(m.displayLogs[0], "\nType:\nError\nCondition:\n[Log File]:  File cleared successfully.");
}

TEST_F(LogManagerTest, WriteToFileAppendsALineFeedAndTheMessage) {
    auto& m = startManager();
    m.WriteToFile("one");
    m.WriteToFile("two");
    // No frame runs before this read, so WriteToFile must have its text on disk by the time it
    // returns.
    std::ifstream in(m.path);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "\none\ntwo");
}

TEST_F(LogManagerTest, AWriteThatFailsIsLoggedAsARecord) {
    auto& m = startManager();
    // Opening a file for output does not create its parent folder, so this write has to fail.
    m.path = (t.dataFolder() / "missing-folder" / "LogFile.txt").string();
    m.WriteToFile("x");
    ASSERT_FALSE(m.displayLogs.empty());
    EXPECT_NE(m.displayLogs.back().find("[Log File]: Cannot write in the File Log - Exception: "), std::string::npos);
}

TEST_F(LogManagerTest, MemoryKeepsTheMostRecentRecordsBehindANoticeWhileTheFileKeepsAll) {
    auto& m = startManager();
    m.maxRecords = 4;
    for (int i = 0; i < 10; ++i) e.log().info("message " + std::to_string(i));
    e.runFrame(0.1f);  // flushes the file

    ASSERT_EQ(m.displayLogs.size(), 4u);
    ASSERT_EQ(m.fullLogs.size(), 4u);
    // The notice takes one of the four places and leaves three for messages 7 to 9, so 10 - 3 = 7
    // are dropped.
    EXPECT_EQ(m.droppedRecords(), 7u);
    EXPECT_EQ(m.displayLogs[0], "\nType:\nWarning\nCondition:\n[Log]: 7 older records dropped (the log file keeps them)");
    EXPECT_EQ(m.fullLogs[0], m.displayLogs[0]);
    EXPECT_EQ(m.displayLogs[1], "\nType:\nLog\nCondition:\nmessage 7");
    EXPECT_EQ(m.displayLogs[3], "\nType:\nLog\nCondition:\nmessage 9");
    EXPECT_EQ(m.fullLogs[3], "\nType:\nLog\nCondition:\nmessage 9\nstackTrace: \n");

    std::ifstream in(m.path);
    std::stringstream file;
    file << in.rdbuf();
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(file.str().find("\nCondition:\nmessage " + std::to_string(i) + "\nstackTrace: "), std::string::npos) << i;
}

TEST_F(LogManagerTest, ASecondManagerFromALaterSceneIsDestroyed) {
    auto& first = startManager();
    e.registerScene("Later", [](engine::Scene& s) { s.createRoot("LogManager").add<LogManager>(); });
    e.loadScene("Later");
    e.runFrame(0.1f);
    EXPECT_EQ(LogManager::Instance, &first);
    e.log().info("once");
    // Exactly one: the first manager is still subscribed after the scene change, and the message
    // is not recorded twice.
    EXPECT_EQ(std::count(first.displayLogs.begin(), first.displayLogs.end(), "\nType:\nLog\nCondition:\nonce"), 1);
}

}  // namespace
