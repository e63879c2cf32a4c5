// The lucky wheel: it claims at once, turns by itself and comes to rest on the slot of the prize
// the backend drew (for every slot and several tunings), shows the claim's coins, and says so
// when the backend refuses, names a prize the wheel does not show, or does not answer. Its hub
// is its button's twin throughout.

#include "RewardsFixture.h"

#include "rewards/Prize.h"
#include "rewards/WheelManager.h"
#include "rewards/WheelPanel.h"

#include <cmath>
#include <functional>

namespace {

// Eight slots' prizes and two more that the wheel does not show.
std::string prizes() {
    // Builds the answer to luckywheel: ten prizes with keys 11 to 20, each worth 100 * (key - 10)
    // coins, so key 13 carries 300. The comma goes before each entry but the first, which keeps
    // the list valid JSON.
    std::string out = R"({"rewards":[)";
    for (int key = 11; key <= 20; ++key)
        out += (key > 11 ? "," : "") + std::string(R"({"key":)") + std::to_string(key) + R"(,"name":"n","image":"coins","reward":)" +
               std::to_string(100 * (key - 10)) + "}";
    return out + "]}";
}

// Builds the answer to claim_luckywheel. The prize and the friends' bonus travel as separate
// amounts, and the tests expect the player to be told their sum: claim(99, 700, 100) must read as
// 800 coins.
std::string claim(int key, int reward, int friendsBonus) {
    return R"({"win":{"key":)" + std::to_string(key) + R"(,"name":"n","image":"coins","reward":)" + std::to_string(reward) +
           R"(},"friends_bonus":)" + std::to_string(friendsBonus) + "}";
}

// The accessors look their node up on each call instead of keeping a pointer. node() dereferences
// what find() returns, so a path used here has to exist in the menu scene.
struct WheelTest : rewardstest::RewardsFixture {
    WheelManager* wheel() const { return node("WheelPanel").get<WheelManager>(); }
    WheelPanel* panel() const { return node("WheelPanel").get<WheelPanel>(); }
    engine::Button& spinButton() const { return node("WheelPanel/SpinButton").require<engine::Button>(); }
    std::string spinText() const { return text("WheelPanel/SpinButton"); }
    engine::Button& hub() const { return node("WheelPanel/Hub").require<engine::Button>(); }
    bool hinted() const { return shown("WheelPanel/SpinHint"); }
    // The hub shows the button's label and can be pressed exactly when the button can.
    void expectHubAsButton() const {
        EXPECT_TRUE(shown("WheelPanel/Hub/Label"));
        EXPECT_EQ(text("WheelPanel/Hub/Label"), spinText());
        EXPECT_EQ(hub().interactable, spinButton().interactable);
    }

    // The wheel due, its button pressed: the panel asks for the prizes and claims at once.
    void open() {
        // This open() hides the fixture's open(id), but answer() and refuse() are members of the
        // fixture and still use that one. The profile has to come first, since it is what makes
        // the menu offer the wheel's button; frames(4) then gives the menu one second to show it.
        profile(R"({"state":5,"rest":0,"reward":0,"status":2})");
        frames(4);
        // A failed ASSERT leaves only open(), not the test that called it, so the calling test
        // would run on with the wheel closed.
        ASSERT_TRUE(press("Header/RewardPanel/WheelButton"));
        ASSERT_TRUE(shown("WheelPanel"));
        EXPECT_FALSE(shown("Header/RewardPanel/WheelButton"));
        EXPECT_FALSE(spinButton().interactable) << "nothing to spin before the claim's answer";
        EXPECT_EQ(spinText(), "Spin");
        expectHubAsButton();
        EXPECT_FALSE(hinted());
    }
    // Frames until the wheel has handled its win; false after `limit` frames.
    bool spinToRest(int limit = 20000) {
        // Steps of 1/60 s replace the fixture's quarter second, so the wheel turns in small
        // angles. The limit of 20000 frames is about 333 seconds of game time and keeps a wheel
        // that never stops from hanging the test. The two frames after the loop add half a second
        // before the caller looks at the result.
        for (int i = 0; i < limit && !wheel()->rewarded(); ++i) e.runFrame(1.0f / 60);
        frames(2);
        return wheel()->rewarded();
    }
};

struct Tuning {
    float baseSpeed;
    int fullSpins;
};

TEST_F(WheelTest, ComesToRestOnTheDrawnSlotForEverySlotAndTuning) {
    // Three tunings by eight slots make 24 rounds on one menu and one wheel. Each round therefore
    // has to end with the wheel closed, or the next open() finds no button to press.
    for (const Tuning tuning : {Tuning{20, 5}, Tuning{0.8f, 1}, Tuning{35, 3}}) {
        for (int slot = 1; slot <= 8; ++slot) {
            SCOPED_TRACE("speed " + std::to_string(tuning.baseSpeed) + ", " + std::to_string(tuning.fullSpins) +
                         " turns, slot " + std::to_string(slot));
            // The tuning is written before the claim is answered, because the expected winning
            // angle is worked out from these same values.
            wheel()->wheelDataFile.baseSpeed = tuning.baseSpeed;
            wheel()->wheelDataFile.fullSpinsAmount = tuning.fullSpins;
            open();
            // Counted after open() and before the prizes are answered, so the rise by one shows
            // that the arrival of the prize list sets off the claim.
            const int claims = calls("claim_luckywheel");
            answer("luckywheel", prizes());
            ASSERT_EQ(calls("claim_luckywheel"), claims + 1) << "claimed at once, without the player";
            // The prize list starts at key 11, so the slot's place in the list gives its key: slot
            // 3 holds key 13.
            const int key = 10 + slot;
            answer("claim_luckywheel", claim(key, 100 * slot, 300));
            EXPECT_EQ(wheel()->winningNumber(), slot);
            // The winning angle is the far edge of the slot, after the full turns: five turns and
            // slot 3 give 1800 + 135 = 1935 degrees.
            EXPECT_FLOAT_EQ(wheel()->winningAngle(), static_cast<float>(tuning.fullSpins * 360 + 45 * slot));
            EXPECT_TRUE(wheel()->isSpinning) << "it turns by itself";
            frames(1);
            EXPECT_GT(node("WheelPanel/Wheel").rotation, 0.0f) << "no press needed";
            EXPECT_EQ(spinText(), "Collect") << "Spin is never seen after a claim";
            EXPECT_FALSE(spinButton().interactable);
            expectHubAsButton();
            EXPECT_FALSE(hinted()) << "nothing to tap while it turns";
            EXPECT_FALSE(press("WheelPanel/Hub")) << "a press while turning";
            EXPECT_TRUE(shown("WheelPanel"));
            ASSERT_TRUE(spinToRest());
            const float rest = node("WheelPanel/Wheel").rotation;
            EXPECT_FLOAT_EQ(rest, wheel()->currentLocation());
            // Turns the resting angle back into a slot without the wheel's own arithmetic: 1900
            // degrees leaves 100 after the full turns, 100 / 45 is 2.2, and floor plus one gives
            // slot 3.
            EXPECT_EQ(static_cast<int>(std::floor(std::fmod(rest, 360.0f) / 45.0f)) + 1, slot) << "rests at " << rest;
            EXPECT_EQ(wheel()->slotUnderPointer(rest), slot);
            EXPECT_FLOAT_EQ(wheel()->winningAngle(), static_cast<float>(tuning.fullSpins * 360 + 45 * slot))
                << "a press while turning started it again";
            // Together with the slot check this pins the number of turns as well: a wheel that
            // stopped one turn early would show the right slot but lie 360 degrees lower.
            EXPECT_GT(rest, wheel()->winningAngle() - 45.0f);
            for (int i = 1; i <= 8; ++i)
                EXPECT_EQ(node("WheelPanel/Wheel/Slots/Slot" + std::to_string(i) + "/Selected").activeSelf(), i == slot) << i;
            // Two seconds pass at rest. The rotation must not move in that time, and the texts and
            // the Collect button are read only after it.
            frames(8);
            EXPECT_FLOAT_EQ(node("WheelPanel/Wheel").rotation, rest) << "still once won";
            EXPECT_EQ(text("WheelPanel/WheelBonusText"), std::to_string(100 * slot));
            EXPECT_EQ(text("WheelPanel/FriendsBonusText"), "300");
            EXPECT_EQ(text("WheelPanel/ResultBonusText"), std::to_string(100 * slot + 300));
            EXPECT_EQ(text("WheelPanel/Wheel/Slots/Slot" + std::to_string(slot) + "/Text"), "+" + std::to_string(100 * slot));
            ASSERT_TRUE(spinButton().interactable);
            expectHubAsButton();
            EXPECT_TRUE(hinted());
            EXPECT_EQ(text("WheelPanel/SpinHint"), "Tap the centre of the wheel to collect your coins");
            // The hub and the button collect alike.
            ASSERT_TRUE(press(slot % 2 ? "WheelPanel/Hub" : "WheelPanel/SpinButton"));
            EXPECT_FALSE(shown("WheelPanel")) << "Collect closes the wheel";
            EXPECT_EQ(message(), "");
        }
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(WheelTest, EightSlotsFiveTurnsAndTheThirdPrizeWinAfter1890Degrees) {
    open();
    answer("luckywheel", prizes());
    answer("claim_luckywheel", claim(13, 300, 0));
    // No tuning is set in this test, so the figure rests on the wheel's own default of five turns:
    // 5 * 360 + 3 * 45 = 1935.
    EXPECT_FLOAT_EQ(wheel()->winningAngle(), 1935.0f);
    // The frame that handles the win starts beyond 1890 degrees; the one before it did not.
    float previous = 0, atStart = 0;
    // atStart holds the angle before the frame about to run, and previous the one before that.
    // When the loop ends, atStart is where the winning frame began, which is the angle that the
    // win was decided on.
    while (!wheel()->rewarded()) {
        previous = atStart;
        atStart = wheel()->currentLocation();
        e.runFrame(1.0f / 60);
        // Ends the test if the wheel never wins, as the loop has no other bound.
        ASSERT_LT(e.frameCount(), 100000u);
    }
    // 1890 is 1935 less one slot of 45 degrees. The frame before the winning one must have begun
    // at or below it, so the win comes neither early nor a frame late.
    EXPECT_GT(atStart, 1890.0f);
    EXPECT_LE(previous, 1890.0f);
}

// What the player is told when the wheel cannot turn, and the button that closes it then.
struct Odd {
    // The answer function plays the backend's part after open(). The message must match exactly,
    // while logged need only be a part of some warning.
    const char* name;
    std::function<void(WheelTest&)> answer;
    const char* message;
    const char* logged;
};

TEST_F(WheelTest, ARefusalAnUnknownPrizeOrNoAnswerIsSaidAndTheButtonCloses) {
    // Keys 19 and 20 are in the list but stand ninth and tenth, past the eight slots, so key 19
    // fails as the unlisted key 99 does. Waiting 21 seconds means 84 frames, just past the 20
    // second limit named in the log.
    const std::vector<Odd> cases = {
        {"a prize not in the list", [](WheelTest& w) { w.answer("luckywheel", prizes()); w.answer("claim_luckywheel", claim(99, 700, 100)); },
         "The wheel cannot show your prize, but it is yours: 800 coins.", "key 99) is not on the wheel's 8 slots"},
        {"a prize beyond the slots", [](WheelTest& w) { w.answer("luckywheel", prizes()); w.answer("claim_luckywheel", claim(19, 900, 0)); },
         "The wheel cannot show your prize, but it is yours: 900 coins.", "key 19) is not on the wheel's 8 slots"},
        {"fewer prizes than slots", [](WheelTest& w) { w.answer("luckywheel", R"({"rewards":[{"key":1,"reward":5}]})"); w.answer("claim_luckywheel", claim(1, 5, 0)); },
         "The wheel cannot show your prize, but it is yours: 5 coins.", "among 1 prizes"},
        {"the claim refused", [](WheelTest& w) { w.answer("luckywheel", prizes()); w.refuse("claim_luckywheel", 9, "the lucky wheel is not due"); },
         "The lucky wheel is not due yet: finish the countdown series first.", "claim_luckywheel refused (code 9)"},
        {"the prizes refused", [](WheelTest& w) { w.refuse("luckywheel", 13, "no wheel today"); },
         "The reward was refused: no wheel today", "luckywheel refused (code 13)"},
        {"no prizes come", [](WheelTest& w) { w.seconds(21); },
         "The game server did not answer. Please try again in a moment.", "no answer to luckywheel within 20 s"},
        {"no claim comes", [](WheelTest& w) { w.answer("luckywheel", prizes()); w.seconds(21); },
         "The game server did not answer. Please try again in a moment.", "no answer to claim_luckywheel within 20 s"},
    };
    bool byHub = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        byHub = !byHub;
        // Warnings pile up over the whole test, so without this a case could pass on a line logged
        // by an earlier one.
        warnings.clear();
        open();
        c.answer(*this);
        EXPECT_EQ(message(), c.message);
        EXPECT_TRUE(warned(c.logged)) << (warnings.empty() ? "nothing logged" : warnings.back());
        EXPECT_FALSE(wheel()->isSpinning);
        EXPECT_EQ(spinText(), "Close");
        expectHubAsButton();
        EXPECT_FALSE(hinted()) << "nothing to collect";
        ASSERT_TRUE(press(byHub ? "WheelPanel/Hub" : "WheelPanel/SpinButton"));
        EXPECT_FALSE(shown("WheelPanel"));
        // The message is dismissed so that the menu is free again; the next case's open() needs
        // the wheel's button on offer.
        press("Message/OkButton");
        frames(4);
        EXPECT_TRUE(shown("Header/RewardPanel/WheelButton")) << "the wheel is offered again";
    }
}

// The backend granted the coins with the claim: closing before the wheel stopped, by the menu or
// by the close button, while claiming or while turning, still brings the new balance; once it
// stopped, the win has asked for it already.
TEST_F(WheelTest, ClosedBeforeItStoppedTheMenuStillHearsOfTheCoins) {
    enum class Until { Claiming, Turning, Stopped };
    struct Case {
        const char* name;
        Until until;
        std::function<void(WheelTest&)> close;
        int profilesAsked;
    };
    const auto byMenu = [](WheelTest&) { MainMenuManager::Instance->hidePanels(); };
    // An ASSERT inside a lambda leaves only the lambda, so the checks after c.close() still run
    // when the press fails.
    const auto byButton = [](WheelTest& w) { ASSERT_TRUE(w.press("WheelPanel/CloseButton")); };
    const std::vector<Case> cases = {
        {"the menu, while claiming", Until::Claiming, byMenu, 1},
        {"the menu, while turning", Until::Turning, byMenu, 1},
        {"the close button, while claiming", Until::Claiming, byButton, 1},
        {"the close button, while turning", Until::Turning, byButton, 1},
        {"the close button, once stopped", Until::Stopped, byButton, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        answer("luckywheel", prizes());
        // In the claiming cases the claim stays unanswered for good. Later answers are not misled
        // by it, because the fixture looks for the latest open call first.
        if (c.until != Until::Claiming) answer("claim_luckywheel", claim(12, 200, 0));
        if (c.until == Until::Turning) {
            ASSERT_TRUE(wheel()->isSpinning);
        }
        if (c.until == Until::Stopped) {
            ASSERT_TRUE(spinToRest());
        }
        // Counted after the wheel has stopped, so the request made by the win itself is already
        // included and the last case expects no further one. A request left open here is answered
        // by profile() in the next open().
        const int profiles = calls("user_profile");
        c.close(*this);
        frames(1);
        EXPECT_FALSE(shown("WheelPanel"));
        EXPECT_EQ(calls("user_profile"), profiles + c.profilesAsked);
    }
}

}  // namespace
