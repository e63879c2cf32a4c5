// The header's countdown reward: the count shown each second from the backend's record, the
// claim or the wheel when due, the progress marks, "countdown-finish", and a refused claim.

#include "RewardsFixture.h"

#include "rewards/RewardPanel.h"

namespace {

using rewardstest::RewardsFixture;

// Ends in a slash, so a child's name is appended directly.
constexpr const char* PANEL = "Header/RewardPanel/";

// Names the parts of the panel that the tests ask about. The counter, the claim button and the
// wheel button are meant to exclude one another, which the countdown test checks at each step.
struct RewardPanelTest : RewardsFixture {
    std::string counter() const { return text(std::string(PANEL) + "CounterPanel/CounterText"); }
    bool claimShown() const { return shown(std::string(PANEL) + "ClaimButton"); }
    bool wheelShown() const { return shown(std::string(PANEL) + "WheelButton"); }
    bool counting() const { return shown(std::string(PANEL) + "CounterPanel"); }
    // Past the next tick: the panel counts once per second of engine time from the record.
    void second() { frames(4); }
};

// What the panel shows at once and after each following second.
struct Countdown {
    const char* name;
    const char* record;
    std::vector<const char*> counter;  // at once, then one per second; "" is a due state
    bool wheel;                        // the due state offers the wheel, not coins
};

// Zero is still shown for one second, and the due state comes with the tick after it: a rest of 3
// gives four counts and then the button. A negative rest skips the zero. For more than a day,
// 90061 = 86400 + 3661 seconds, shown as 1d 01:01:01.
TEST_F(RewardPanelTest, CountsTheBackendsRestDownEachSecondThenOffersWhatIsDue) {
    const std::vector<Countdown> cases = {
        {"three seconds of coins", R"({"state":1,"rest":3,"reward":1000,"status":0})", {"00:00:03", "00:00:02", "00:00:01", "00:00:00", ""}, false},
        {"three seconds to the wheel", R"({"state":5,"rest":3,"reward":0,"status":2})", {"00:00:03", "00:00:02", "00:00:01", "00:00:00", ""}, true},
        {"zero shows until the tick", R"({"state":2,"rest":0,"reward":1000,"status":1})", {"00:00:00", ""}, false},
        {"a negative rest is due at once", R"({"state":2,"rest":-4,"reward":1000,"status":1})", {"", ""}, false},
        {"the wheel due", R"({"state":5,"rest":0,"reward":0,"status":2})", {"00:00:00", "", ""}, true},
        {"more than a day", R"({"state":0,"rest":90061,"reward":1000,"status":0})", {"1d 01:01:01", "1d 01:01:00", "1d 01:00:59"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows run on the same panel, so each new record also has to replace the count or the
        // button left by the row before.
        profile(c.record);
        for (std::size_t i = 0; i < c.counter.size(); ++i) {
            SCOPED_TRACE("second " + std::to_string(i));
            const std::string expected = c.counter[i];
            EXPECT_EQ(counter(), expected);
            EXPECT_EQ(counting(), !expected.empty());
            EXPECT_EQ(claimShown(), expected.empty() && !c.wheel);
            EXPECT_EQ(wheelShown(), expected.empty() && c.wheel);
            // A visible wheel button is not enough; it must also accept a press.
            if (expected.empty() && c.wheel) {
                EXPECT_TRUE(node(std::string(PANEL) + "WheelButton").require<engine::Button>().interactable);
            }
            // Comes after the checks, so the first entry is what the panel shows before any tick.
            second();
        }
    }
}

// The number of marks filled comes from the record's `state`; state 5 also shows the wheel's icon.
TEST_F(RewardPanelTest, TheMarksShowTheStepsDoneAndTheWheelIconAWheelNext) {
    struct Case {
        const char* record;
        int marksOn;
        bool wheelIcon;
    };
    for (const Case& c : {Case{R"({"state":3,"rest":60,"reward":1000})", 3, false},
                          Case{R"({"state":0,"rest":60,"reward":1000})", 0, false},
                          Case{R"({"state":5,"rest":0,"reward":0,"status":2})", 5, true}}) {
        SCOPED_TRACE(c.record);
        profile(c.record);
        int on = 0;
        for (const auto& mark : node(std::string(PANEL) + "Marks").children()) {
            // A step of a bar, not a switch: nothing to press, filled once done.
            EXPECT_EQ(mark->get<engine::Toggle>(), nullptr) << mark->name();
            EXPECT_EQ(mark->get<engine::Button>(), nullptr) << mark->name();
            const bool done = mark->child("Done").activeSelf();
            // Also demands that the marks fill from the first on. With 3 expected, `on` runs 0, 1,
            // 2 over the filled ones, and from then on 3 < 3 is false, so a gap or a fourth filled
            // mark fails.
            EXPECT_EQ(done, on < c.marksOn) << mark->name();
            on += done ? 1 : 0;
        }
        EXPECT_EQ(on, c.marksOn);
        EXPECT_EQ(shown(std::string(PANEL) + "WheelIcon"), c.wheelIcon);
        // Takes the record with a rest of 0 past its tick, so the amount and the coin are checked
        // with the wheel due; the other two records are still counting.
        second();
        EXPECT_EQ(text(std::string(PANEL) + "RewardAmount"), c.wheelIcon ? "" : "1000");
        EXPECT_EQ(shown(std::string(PANEL) + "CoinIcon"), !c.wheelIcon) << "the wheel's button takes the coin's place";
    }
}

// The pushed record must cut short a count that had ten minutes left. After the claim is answered,
// the panel asks for the profile again, and the count is checked once that profile has arrived.
TEST_F(RewardPanelTest, CountdownFinishReplacesTheCountAndTheClaimAsksForTheProfile) {
    profile(R"({"state":1,"rest":600,"reward":1000,"status":0})");
    EXPECT_EQ(counter(), "00:10:00");
    backend.socket->push("countdown-finish", R"({"state":1,"rest":0,"reward":1000,"status":1})");
    frames(1);
    // A rest of 0 shows as zero until the next tick, so the claim button needs this second.
    second();
    ASSERT_TRUE(claimShown()) << counter();
    // Taken before the press, so the check below counts only the requests that the claim causes.
    const int profilesBefore = calls("user_profile");
    ASSERT_TRUE(press(std::string(PANEL) + "ClaimButton"));
    EXPECT_EQ(calls("claim_countdown"), 1);
    EXPECT_FALSE(claimShown()) << "hidden while the claim is on its way";
    answer("claim_countdown", R"({"state":2,"rest":600,"reward":1000,"status":0})");
    EXPECT_EQ(calls("user_profile"), profilesBefore + 1);
    profile(R"({"state":2,"rest":600,"reward":1000,"status":0})");
    EXPECT_EQ(counter(), "00:10:00");
    EXPECT_FALSE(claimShown());
    EXPECT_EQ(message(), "");
}

// Code 9 is shown in words of the game's own, while code 13 passes on the backend's message after
// a fixed opening. In both cases the log names the code and the profile is asked for once more.
TEST_F(RewardPanelTest, ARefusedClaimIsSaidAndTheBackendsCountdownComesBack) {
    struct Case {
        int code;
        const char* backendSays;
        std::string shownText;
    };
    for (const Case& c : {Case{9, "the countdown has not ended yet", "Your coins are not ready yet: the countdown has not ended."},
                          Case{13, "the store failed", "The reward was refused: the store failed"}}) {
        SCOPED_TRACE(c.code);
        profile(R"({"state":1,"rest":0,"reward":1000,"status":1})");
        second();
        ASSERT_TRUE(press(std::string(PANEL) + "ClaimButton"));
        const int profilesBefore = calls("user_profile");
        refuse("claim_countdown", c.code, c.backendSays);
        EXPECT_EQ(message(), c.shownText);
        EXPECT_TRUE(warned("code " + std::to_string(c.code))) << "the log says why";
        EXPECT_EQ(calls("user_profile"), profilesBefore + 1) << "the backend's countdown is asked for";
        // No new profile has been delivered yet, so the panel still works from the record that
        // says coins are due and has to offer the claim again.
        second();
        EXPECT_TRUE(claimShown()) << "the claim is back while the record says coins are due";
        // Closes the message, so the next round does not start with the old one.
        press("Message/OkButton");
        // The profile that was asked for arrives with a running count, which must take the claim
        // button away.
        profile(R"({"state":1,"rest":5,"reward":1000,"status":0})");
        EXPECT_EQ(counter(), "00:00:05");
        EXPECT_FALSE(claimShown());
    }
}

}  // namespace
