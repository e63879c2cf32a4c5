/*
 * Checks the events file as a log of JSON lines: the exact text of a line, the format of its time,
 * appending to earlier content and behaviour when writing fails. The static line and timeText
 * functions are tested on their own first, and the append tests then use line to work out what the
 * file should contain. A fixed clock passed to the constructor makes the written times
 * predictable. The files live in a temporary folder made by each test that needs one.
 */
#include "diagnostics/AnalyticsEventsFile.h"
#include "engine/Log.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;

// 2024-05-01T12:00:00.250Z
const system_clock::time_point FIXED = system_clock::time_point(seconds(1714564800) + milliseconds(250));

// A file that can't be opened gives an empty list, so callers notice a missing file through the
// line count. The line ends are not part of the returned strings.
std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(AnalyticsEventsFileTest, EventsAreJsonLinesOfTimeNameAndParameters) {
    struct Case {
        std::string name;
        AnalyticsEventsFile::Parameters parameters;
        std::string line;
    };
    // The comparison is on raw text, so the order of the fields matters as well. Parameters come
    // out sorted by key: b is given first but a is written first. A newline in a name is escaped,
    // which keeps each event on one physical line, and the returned text has no line end of its
    // own.
    const std::vector<Case> cases = {
        {"Private:lobby:shareCode", {},
         R"({"time":"2024-05-01T12:00:00.250Z","name":"Private:lobby:shareCode","parameters":{}})"},
        {"turn", {{"b", "2"}, {"a", "1"}},
         R"({"time":"2024-05-01T12:00:00.250Z","name":"turn","parameters":{"a":"1","b":"2"}})"},
        {"quote \" and \\ and \n", {},
         R"({"time":"2024-05-01T12:00:00.250Z","name":"quote \" and \\ and \n","parameters":{}})"},
        // A byte that is not UTF-8 is replaced, the event is kept.
        {"bad \xff byte", {}, "{\"time\":\"2024-05-01T12:00:00.250Z\",\"name\":\"bad \xEF\xBF\xBD byte\",\"parameters\":{}}"},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsEventsFile::line(FIXED, c.name, c.parameters), c.line);
}

TEST(AnalyticsEventsFileTest, TimesAreUtcWithMilliseconds) {
    struct Case {
        system_clock::time_point time;
        const char* text;
    };
    // The epoch shows the zero padding. The last time is one millisecond before 29 February 2000,
    // so rounding up to whole seconds would carry it into the next day.
    const std::vector<Case> cases = {
        {system_clock::time_point{}, "1970-01-01T00:00:00.000Z"},
        {FIXED, "2024-05-01T12:00:00.250Z"},
        {system_clock::time_point(seconds(951782399) + milliseconds(999)), "2000-02-28T23:59:59.999Z"},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsEventsFile::timeText(c.time), c.text);
}

TEST(AnalyticsEventsFileTest, EachEventIsAppendedToWhatTheFileHeld) {
    engine::headless::TempFolder folder;
    engine::Log log;
    const auto file = folder.path() / "analytics.jsonl";
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the first append. Its newline makes the next event start on a line of its own.
    std::ofstream(file) << "{\"from\":\"an earlier run\"}\n";
    AnalyticsEventsFile events(file, log, [] { return FIXED; });
    EXPECT_TRUE(events.append("one"));
    EXPECT_TRUE(events.append("two"));
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"from\":\"an earlier run\"}");
    EXPECT_EQ(lines[1], AnalyticsEventsFile::line(FIXED, "one", {}));
    EXPECT_EQ(lines[2], AnalyticsEventsFile::line(FIXED, "two", {}));
}

TEST(AnalyticsEventsFileTest, AFileThatCannotBeWrittenIsLoggedOnceAndNothingBreaks) {
    engine::headless::TempFolder folder;
    engine::Log log;
    std::vector<std::string> errors;
    log.messageReceived.subscribe(&errors, [&errors](const std::string& m, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error) errors.push_back(m);
    });
    // A folder where the file should be: every open fails.
    const auto file = folder.path() / "analytics.jsonl";
    std::filesystem::create_directory(file);
    AnalyticsEventsFile events(file, log, [] { return FIXED; });
    EXPECT_FALSE(events.append("one"));
    EXPECT_FALSE(events.append("two"));
    // Both appends returned false but only the first one was logged, so a lasting failure doesn't
    // flood the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'one' could not be written to " + file.string()), std::string::npos) << errors[0];

    // Once writing works again, a later failure is reported again.
    std::filesystem::remove(file);
    EXPECT_TRUE(events.append("three"));
    // One line means that the events lost while writing failed were not kept and written later.
    EXPECT_EQ(readLines(file).size(), 1u);
    // The path is turned back into a folder between two appends. The next append notices because
    // the file is opened anew for each event.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_FALSE(events.append("four"));
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
