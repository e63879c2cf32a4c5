/*
 * Checks the first-entry mark kept in the preferences. An installation counts as new as long as
 * the key is absent, whatever value it holds later, and setFirstEntry writes it to the file at
 * once.
 */
#include "engine/Engine.h"
#include "engine/headless/TestEngine.h"
#include "menu/MyUtilities.h"

#include <gtest/gtest.h>

namespace {

TEST(FirstEntryTest, AFreshInstallIsAFirstEntryUntilOnboardingIsDone) {
    engine::headless::TestEngine t;
    auto& preferences = t.engine().preferences();
    EXPECT_TRUE(MyUtilities::isFirstEntry(preferences));
    MyUtilities::setFirstEntry(preferences);
    EXPECT_FALSE(MyUtilities::isFirstEntry(preferences));
    // The default of -1 tells a stored 0 from a missing key; with a default of 0 this would pass
    // even if nothing had been written.
    EXPECT_EQ(preferences.getInt(MyUtilities::FIRSTENTRY, -1), 0);
}

TEST(FirstEntryTest, TheFlagIsSavedAtOnceAndSurvivesARestart) {
    engine::headless::TestEngine t;
    MyUtilities::setFirstEntry(t.engine().preferences());
    // A new run on the same installation reads the saved file.
    engine::Preferences reloaded(t.engine().preferences().file(), t.engine().log());
    EXPECT_FALSE(MyUtilities::isFirstEntry(reloaded));
    EXPECT_TRUE(reloaded.hasKey("firstEntry"));
}

TEST(FirstEntryTest, OnlyThePresenceOfTheKeyCountsNotItsValue) {
    engine::headless::TestEngine t;
    auto& preferences = t.engine().preferences();
    // A value of 1 might be read as "yes, first entry", yet the key is there, so the answer is
    // false.
    preferences.setInt("firstEntry", 1);
    EXPECT_FALSE(MyUtilities::isFirstEntry(preferences));
    preferences.deleteKey("firstEntry");
    // Another key in the same preferences does not make the installation a known one.
    preferences.setInt("fxAudioKey", 1);
    EXPECT_TRUE(MyUtilities::isFirstEntry(preferences));
}

}  // namespace
