/*
 * Checks the stored preferences: values and defaults, what survives into the next run, and what
 * happens when the file cannot be written or read. A second Preferences object on the same path
 * plays the part of the next run. Warnings are collected from the log, because a load that fails
 * is reported there and not to the caller.
 */
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using engine::headless::TempFolder;

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct PreferencesTest : ::testing::Test {
    TempFolder folder;
    engine::Log log;
    // Built from folder, so it must be declared after it.
    std::filesystem::path file = folder.path() / "preferences.json";
    std::vector<std::string> warnings;
    void SetUp() override {
        // Subscribed before a test makes its Preferences, since a damaged file is already reported
        // by the constructor.
        log.messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType) {
            warnings.push_back(m);
        });
    }
};

TEST_F(PreferencesTest, GetSetHasKeyAndDefaults) {
    engine::Preferences prefs(file, log);
    EXPECT_FALSE(prefs.hasKey("firstEntry"));
    EXPECT_EQ(prefs.getInt("firstEntry", 7), 7);
    prefs.setInt("firstEntry", 0);
    EXPECT_TRUE(prefs.hasKey("firstEntry"));
    // A stored 0 is a value like any other and must not be taken for a missing key, which would
    // give 7.
    EXPECT_EQ(prefs.getInt("firstEntry", 7), 0);
}

TEST_F(PreferencesTest, SavedValuesComeBackInTheNextRunAndUnsavedOnesDoNot) {
    {
        engine::Preferences prefs(file, log);
        prefs.setInt("fxAudioKey", 1);
        prefs.setInt("analyticsturn_complete", -5);
        ASSERT_TRUE(prefs.save());
        // Set after the save, and lost: going out of scope does not write the file.
        prefs.setInt("notSaved", 3);
    }
    engine::Preferences again(file, log);
    EXPECT_EQ(again.getInt("fxAudioKey"), 1);
    EXPECT_EQ(again.getInt("analyticsturn_complete"), -5);
    EXPECT_FALSE(again.hasKey("notSaved"));
}

TEST_F(PreferencesTest, AFailedSaveLeavesThePreviousFileWhole) {
    engine::Preferences prefs(file, log);
    prefs.setInt("fxAudioKey", 1);
    ASSERT_TRUE(prefs.save());
    const std::string before = readFile(file);
    // The temporary file cannot be created: a folder stands in its place.
    std::filesystem::create_directory(file.string() + ".tmp");
    // Differs from the saved 1, so a file that was written after all would not compare equal
    // below.
    prefs.setInt("fxAudioKey", 0);
    EXPECT_FALSE(prefs.save());
    EXPECT_EQ(readFile(file), before);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("could not be saved"), std::string::npos);
}

TEST_F(PreferencesTest, AnUnreadableFileIsSetAsideAndReported) {
    // JSON cut off in the middle, a list instead of an object, a text where a number belongs, and
    // a number beyond the 32-bit range (the largest is 2147483647).
    for (const char* body : {"{\"a\":", "[1,2]", "{\"a\":\"text\"}", "{\"a\":99999999999}"}) {
        std::ofstream(file) << body;
        warnings.clear();
        engine::Preferences prefs(file, log);
        EXPECT_FALSE(prefs.hasKey("a")) << body;
        EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt")) << body;
        ASSERT_EQ(warnings.size(), 1u) << body;
        // Removed so that the next body has to produce its own copy to pass.
        std::filesystem::remove(file.string() + ".corrupt");
    }
}

}  // namespace
