// The amount sliders, their bounds and amounts; the centre display and the role arrows.

#include "TableFixture.h"

#include "table/NumberText.h"
#include "table/ScenePosition.h"

#include <cmath>

namespace {

using namespace tabletest;

// Drives the local player's amount sliders and checks the bounds they open with, the amount they
// send and when they close. The slider tests start from the two-seat table that SetUp opens, show
// a set of options, click a button and read the slider back through bounds, which turns its steps
// into amounts. Cases in a loop share one table, so each begins by putting the controls or seats
// into the state it needs. The last two tests turn to the centre display and to the direction of
// the role arrows.
class ControlsTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        openTable({"B", "L"});
    }
    struct Bounds {
        float min, max, value;
        std::string minText, maxText;
    };
    // The slider counts in steps, so its range and value are multiplied by the step to compare
    // them with amounts. For the bet slider, position 5 stands for 500.
    static Bounds bounds(const SliderButton& s) {
        const auto& r = s.references;
        return {r.slider->minValue() * s.settings.step, r.slider->maxValue() * s.settings.step,
                r.slider->value() * s.settings.step, r.minAmountText->text, r.maxAmountText->text};
    }
    // Call this straight after the slider opens: the value is compared with the lower bound, which
    // fails once the handle has been moved.
    static void expectBounds(const SliderButton& s, float min, float max) {
        const Bounds b = bounds(s);
        EXPECT_FLOAT_EQ(b.min, min);
        EXPECT_FLOAT_EQ(b.max, max);
        EXPECT_FLOAT_EQ(b.value, min) << "opens at its lower bound";
        EXPECT_EQ(b.minText, table::generalNumber(min));
        EXPECT_EQ(b.maxText, table::generalNumber(max));
        EXPECT_TRUE(shown(&s));
    }
};

TEST_F(ControlsTest, TheBetSliderRunsFromTheLowestRaiseToTheTableLimit) {
    struct Case {
        int currentBet;
        float min, max;
    };
    // The lowest raise is 500 above the highest bet: 2000 gives 2500, and 9500 just meets the
    // limit of 10000. From 9800 the raise needs 10300, so the upper bound is lifted to it and the
    // range shrinks to one amount.
    const Case cases[] = {{0, 500, 10000}, {2000, 2500, 10000}, {9500, 10000, 10000}, {9800, 10300, 10300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currentBet);
        // The previous case leaves its slider open and the bet button disabled. Showing the
        // options again must make the button pressable, or the click asserted below would fail
        // from the second case on.
        controls().showPlayerTurnOptions();
        gm().playerBetAction("B", "bet", 1000, static_cast<float>(c.currentBet));  // the round's highest bet
        ASSERT_TRUE(controls().references.betButton->click());
        EXPECT_FALSE(controls().references.betButton->interactable);
        expectBounds(*controls().references.betSliderButton, c.min, c.max);
        EXPECT_FALSE(controls().references.betButton->click()) << "pressable only once the slider closes";
    }
}

TEST_F(ControlsTest, ConfirmingTruncatesTheChosenAmount) {
    struct Case {
        float position;
        int sent;
    };
    // Truncation happens after the multiplication by the step. 99.999 becomes 9999.9 and sends
    // 9999, not 10000. 12.99f lies slightly below 12.99, but its product in single precision
    // rounds to 1299 before it is cut; in double precision it would be cut to 1298.
    const Case cases[] = {{12.7f, 1270}, {12.99f, 1299}, {5, 500}, {99.999f, 9999}, {100, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        backend->rpcs.clear();
        controls().showPlayerTurnOptions();
        // The slider's range depends on the highest bet, so this must still be 0 after the
        // previous case's confirmation for the positions to mean the same amounts.
        ASSERT_EQ(gm().currentBet(), 0);
        controls().references.betButton->click();
        SliderButton& slider = *controls().references.betSliderButton;
        slider.references.slider->setValue(50);  // a move away first: the slider tells only of changes
        slider.references.slider->setValue(c.position);
        // The label is built from the product before truncation, so the text and the amount sent
        // are derived separately.
        EXPECT_EQ(slider.references.maxAmountText->text, table::generalNumber(slider.settings.step * c.position))
            << "the label follows the slider";
        slider.references.confirmButton->click();
        e.runFrame(FRAME);
        EXPECT_EQ(rpcs("bet"), std::vector<std::string>{R"({"action":"bet","bet":)" + std::to_string(c.sent) + "}"});
        EXPECT_EQ(gm().localPlayerBet(), c.sent);
        EXPECT_FALSE(shown(&slider));
        EXPECT_FALSE(shown(controls().references.betButton));
        EXPECT_TRUE(controls().references.betButton->interactable);
    }
}

TEST_F(ControlsTest, TheOfferSliderRunsUpToTheLocalBet) {
    struct Case {
        float localBet;
        bool offerShown;
        float min, max;
    };
    // A bet of 300 is below the usual lower bound of 500, so both bounds become 300. A bet of 2000
    // gives the full range, and with no bet there is nothing to offer and the button stays hidden.
    const Case cases[] = {{300, true, 300, 300}, {2000, true, 500, 2000}, {0, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.localBet);
        seat(LOCAL).updateBetAmount(c.localBet);
        gm().setMaster(LOCAL);
        controls().showMasterOptions();
        EXPECT_TRUE(shown(controls().references.challengeButton));
        EXPECT_EQ(shown(controls().references.offerButton), c.offerShown);
        if (!c.offerShown) continue;
        controls().references.offerButton->click();
        expectBounds(*controls().references.offerSlideButton, c.min, c.max);
        backend->rpcs.clear();
        // The handle has not been moved, so confirming sends the lower bound: 500 for a local bet
        // of 2000.
        controls().references.offerSlideButton->confirm();
        e.runFrame(FRAME);
        EXPECT_EQ(rpcs("offer"), std::vector<std::string>{R"({"offer":)" + table::generalNumber(c.min) + "}"});
    }
}

TEST_F(ControlsTest, TheCounterOfferSliderRunsUpToTheMastersWholeBet) {
    struct Case {
        float masterBet;
        int currentOffer;
        float min, max;
    };
    // The upper bound adds the offer on the table back to what is left of the master's bet: 600 +
    // 400 = 1000. With a bet of 100 and no offer both bounds are 100, and with neither the slider
    // still opens, at zero.
    const Case cases[] = {{600, 400, 500, 1000}, {100, 0, 100, 100}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.masterBet);
        offerOnTable("B", c.currentOffer);
        // Set after the offer is placed, so that the seat holds exactly the case's remaining bet
        // whatever placing the offer did to it.
        seat("B").updateBetAmount(c.masterBet);
        controls().showSlaveOptions(c.currentOffer);
        controls().references.counterOfferButton->click();
        expectBounds(*controls().references.counterOfferSlideButton, c.min, c.max);
    }
}

TEST_F(ControlsTest, AnotherPlayersTurnClosesAnOpenSliderWithoutSending) {
    notify("player-turn", R"({"player_id":"L","action_preset":"bet"})");
    controls().references.betButton->click();
    ASSERT_TRUE(shown(controls().references.betSliderButton));
    // Cleared once the slider is open, so that a request found at the end can come only from the
    // turn change or what follows it.
    backend->rpcs.clear();
    notify("player-turn", R"({"player_id":"B","action_preset":"bet"})");
    EXPECT_FALSE(shown(controls().references.betSliderButton));
    EXPECT_TRUE(controls().references.betButton->interactable);
    // Gives a request that is sent with a delay time to show up.
    step(1);
    EXPECT_TRUE(backend->rpcs.empty());
}

TEST_F(ControlsTest, TheCentreDisplayShowsOffersAndCounterOffersWithTheirIcons) {
    struct Case {
        bool counter;
        int amount;
        IconID coin, sign;
    };
    const Case cases[] = {{false, 300, IconID::CoinIcon, IconID::Offer},
                          {true, 400, IconID::AskIcon, IconID::CounterOffer}};
    for (const auto& c : cases) {
        // The panel is hidden first, so that finding it shown in the second case is not left over
        // from the first.
        table().hideOfferPanel();
        if (c.counter) table().showCoinsCounterOffer(c.amount);
        else table().showCoinsOffer(c.amount);
        const auto& r = table().references;
        EXPECT_TRUE(shown(r.offerPanel));
        EXPECT_EQ(r.coinsText->text, std::to_string(c.amount));
        EXPECT_EQ(r.coinIcon->sprite, "icons/" + std::string(iconName(c.coin)) + ".svg");
        EXPECT_EQ(r.signIcon->sprite, "icons/" + std::string(iconName(c.sign)) + ".svg");
    }
}

TEST_F(ControlsTest, ArrowsTurnTowardsTheirSeatAndStayInPlace) {
    struct Case {
        engine::Vec2 seat;
        float degrees;  // counter-clockwise on screen, where y grows downwards
    };
    // The seats are offsets from the arrow in scene coordinates. A negative y is up on screen, so
    // {0, -500} needs 90 degrees and {300, -300} needs 45.
    const Case cases[] = {{{500, 0}, 0}, {{0, -500}, 90}, {{-500, 0}, 180}, {{0, 500}, -90}, {{300, -300}, 45}};
    engine::Node& arrow = *table().references.masterArrow;
    // With a turned parent, an arrow that set its local rotation from the scene angle would end up
    // 30 degrees off.
    arrow.parent()->rotation = 30;  // the table itself is turned
    arrow.position = {0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        // The target hangs under Game rather than under the turned table, so the two ends of the
        // arrow's line belong to different branches.
        engine::Node& target = scene->find("Game")->addChild("Target");
        const engine::Vec2 at = table::scenePosition(arrow);
        table::setScenePosition(target, {at.x + c.seat.x, at.y + c.seat.y});
        const engine::Vec2 before = table::scenePosition(arrow);
        table().moveMasterArrow(target);
        EXPECT_TRUE(shown(&arrow));
        // The remainder folds the difference into -180 to 180, so that 270 and -90 count as the
        // same direction.
        EXPECT_NEAR(std::remainder(table::sceneRotation(arrow) - c.degrees, 360.0f), 0, 1e-3);
        EXPECT_EQ(table::scenePosition(arrow), before);
        target.destroy();
    }
    table().hideArrows();
    EXPECT_FALSE(shown(table().references.masterArrow));
    EXPECT_FALSE(shown(table().references.slaveArrow));
}

}  // namespace
