// The lucky wheel: it claims at once, waits for the player's spin (its hub or its button), turns
// and comes to rest on the slot of the prize the backend drew (for every slot and several
// tunings), shows the claim's coins, and says so when the backend refuses, names a prize the
// wheel does not show, or does not answer.

#include "RewardsFixture.h"

#include "rewards/Prize.h"
#include "rewards/WheelManager.h"
#include "rewards/WheelPanel.h"

#include <cmath>
#include <functional>

namespace {

// Eight slots' prizes and two more that the wheel does not show.
std::string prizes() {
    std::string out = R"({"rewards":[)";
    for (int key = 11; key <= 20; ++key)
        out += (key > 11 ? "," : "") + std::string(R"({"key":)") + std::to_string(key) + R"(,"name":"n","image":"coins","reward":)" +
               std::to_string(100 * (key - 10)) + "}";
    return out + "]}";
}

std::string claim(int key, int reward, int friendsBonus) {
    return R"({"win":{"key":)" + std::to_string(key) + R"(,"name":"n","image":"coins","reward":)" + std::to_string(reward) +
           R"(},"friends_bonus":)" + std::to_string(friendsBonus) + "}";
}

struct WheelTest : rewardstest::RewardsFixture {
    WheelManager* wheel() const { return node("WheelPanel").get<WheelManager>(); }
    WheelPanel* panel() const { return node("WheelPanel").get<WheelPanel>(); }
    engine::Button& spinButton() const { return node("WheelPanel/SpinButton").require<engine::Button>(); }
    std::string spinText() const { return text("WheelPanel/SpinButton"); }
    engine::Button& hub() const { return node("WheelPanel/Hub").require<engine::Button>(); }
    // The hub, its label and the hint offer a spin; false when any of them says otherwise.
    bool hubOffered() const {
        return hub().interactable && shown("WheelPanel/Hub/Label") && shown("WheelPanel/SpinHint");
    }
    bool hubHidden() const {
        return !hub().interactable && !shown("WheelPanel/Hub/Label") && !shown("WheelPanel/SpinHint");
    }

    // The wheel due, its button pressed: the panel asks for the prizes and claims at once.
    void open() {
        profile(R"({"state":5,"rest":0,"reward":0,"status":2})");
        frames(4);
        ASSERT_TRUE(press("Header/RewardPanel/WheelButton"));
        ASSERT_TRUE(shown("WheelPanel"));
        EXPECT_FALSE(shown("Header/RewardPanel/WheelButton"));
        EXPECT_FALSE(spinButton().interactable) << "nothing to spin before the claim's answer";
        EXPECT_TRUE(hubHidden()) << "nor with the hub";
    }
    // Frames until the wheel has handled its win; false after `limit` frames.
    bool spinToRest(int limit = 20000) {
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
    for (const Tuning tuning : {Tuning{20, 5}, Tuning{0.8f, 1}, Tuning{35, 3}}) {
        for (int slot = 1; slot <= 8; ++slot) {
            SCOPED_TRACE("speed " + std::to_string(tuning.baseSpeed) + ", " + std::to_string(tuning.fullSpins) +
                         " turns, slot " + std::to_string(slot));
            wheel()->wheelDataFile.baseSpeed = tuning.baseSpeed;
            wheel()->wheelDataFile.fullSpinsAmount = tuning.fullSpins;
            open();
            const int claims = calls("claim_luckywheel");
            answer("luckywheel", prizes());
            ASSERT_EQ(calls("claim_luckywheel"), claims + 1) << "claimed at once, without the player";
            const int key = 10 + slot;
            answer("claim_luckywheel", claim(key, 100 * slot, 300));
            EXPECT_EQ(wheel()->winningNumber(), slot);
            EXPECT_FLOAT_EQ(wheel()->winningAngle(), static_cast<float>(tuning.fullSpins * 360 + 45 * slot));
            frames(4);
            EXPECT_FALSE(wheel()->isSpinning) << "the player spins it";
            EXPECT_FLOAT_EQ(node("WheelPanel/Wheel").rotation, 0.0f);
            EXPECT_EQ(spinText(), "Spin");
            EXPECT_TRUE(spinButton().interactable);
            EXPECT_TRUE(hubOffered());
            // The hub and the button spin it alike.
            ASSERT_TRUE(press(slot % 2 ? "WheelPanel/Hub" : "WheelPanel/SpinButton"));
            EXPECT_TRUE(wheel()->isSpinning);
            EXPECT_EQ(spinText(), "Collect");
            EXPECT_FALSE(spinButton().interactable);
            EXPECT_TRUE(hubHidden());
            EXPECT_FALSE(press("WheelPanel/Hub")) << "a spin once turning";
            ASSERT_TRUE(spinToRest());
            const float rest = node("WheelPanel/Wheel").rotation;
            EXPECT_FLOAT_EQ(rest, wheel()->currentLocation());
            EXPECT_EQ(static_cast<int>(std::floor(std::fmod(rest, 360.0f) / 45.0f)) + 1, slot) << "rests at " << rest;
            EXPECT_EQ(wheel()->slotUnderPointer(rest), slot);
            EXPECT_FLOAT_EQ(wheel()->winningAngle(), static_cast<float>(tuning.fullSpins * 360 + 45 * slot))
                << "a press during the spin did not start it again";
            EXPECT_GT(rest, wheel()->winningAngle() - 45.0f);
            for (int i = 1; i <= 8; ++i)
                EXPECT_EQ(node("WheelPanel/Wheel/Slots/Slot" + std::to_string(i) + "/Selected").activeSelf(), i == slot) << i;
            frames(8);
            EXPECT_FLOAT_EQ(node("WheelPanel/Wheel").rotation, rest) << "still once won";
            EXPECT_EQ(text("WheelPanel/WheelBonusText"), std::to_string(100 * slot));
            EXPECT_EQ(text("WheelPanel/FriendsBonusText"), "300");
            EXPECT_EQ(text("WheelPanel/ResultBonusText"), std::to_string(100 * slot + 300));
            EXPECT_EQ(text("WheelPanel/Wheel/Slots/Slot" + std::to_string(slot) + "/Text"), "+" + std::to_string(100 * slot));
            ASSERT_TRUE(spinButton().interactable);
            ASSERT_TRUE(press("WheelPanel/SpinButton"));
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
    EXPECT_FLOAT_EQ(wheel()->winningAngle(), 1935.0f);
    ASSERT_TRUE(press("WheelPanel/Hub"));
    // The frame that handles the win starts beyond 1890 degrees; the one before it did not.
    float previous = 0, atStart = 0;
    while (!wheel()->rewarded()) {
        previous = atStart;
        atStart = wheel()->currentLocation();
        e.runFrame(1.0f / 60);
        ASSERT_LT(e.frameCount(), 100000u);
    }
    EXPECT_GT(atStart, 1890.0f);
    EXPECT_LE(previous, 1890.0f);
}

// What the player is told when the wheel cannot turn, and the button that closes it then.
struct Odd {
    const char* name;
    std::function<void(WheelTest&)> answer;
    const char* message;
    const char* logged;
};

TEST_F(WheelTest, ARefusalAnUnknownPrizeOrNoAnswerIsSaidAndTheButtonCloses) {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        open();
        c.answer(*this);
        EXPECT_EQ(message(), c.message);
        EXPECT_TRUE(warned(c.logged)) << (warnings.empty() ? "nothing logged" : warnings.back());
        EXPECT_FALSE(wheel()->isSpinning);
        EXPECT_EQ(spinText(), "Close");
        EXPECT_TRUE(hubHidden()) << "nothing to spin";
        ASSERT_TRUE(press("WheelPanel/SpinButton"));
        EXPECT_FALSE(shown("WheelPanel"));
        press("Message/OkButton");
        frames(4);
        EXPECT_TRUE(shown("Header/RewardPanel/WheelButton")) << "the wheel is offered again";
    }
}

// The backend granted the coins with the claim: closing before the wheel stopped, by the menu,
// by the close button, before the spin or during it, still brings the new balance.
TEST_F(WheelTest, ClosedBeforeItStoppedTheMenuStillHearsOfTheCoins) {
    struct Case {
        const char* name;
        bool spun;
        std::function<void(WheelTest&)> close;
    };
    const std::vector<Case> cases = {
        {"the menu, before the spin", false, [](WheelTest&) { MainMenuManager::Instance->hidePanels(); }},
        {"the menu, while turning", true, [](WheelTest&) { MainMenuManager::Instance->hidePanels(); }},
        {"the close button, before the spin", false, [](WheelTest& w) { ASSERT_TRUE(w.press("WheelPanel/CloseButton")); }},
        {"the close button, while turning", true, [](WheelTest& w) { ASSERT_TRUE(w.press("WheelPanel/CloseButton")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        answer("luckywheel", prizes());
        answer("claim_luckywheel", claim(12, 200, 0));
        if (c.spun) {
            ASSERT_TRUE(press("WheelPanel/Hub"));
        }
        const int profiles = calls("user_profile");
        c.close(*this);
        frames(1);
        EXPECT_FALSE(shown("WheelPanel"));
        EXPECT_EQ(calls("user_profile"), profiles + 1);
    }
}

}  // namespace
