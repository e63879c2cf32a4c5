/*
 * Exercises the button, slider, toggle and input field directly through their methods, without
 * running a frame. Each test subscribes to an element's event and compares what was heard with the
 * element's state. The events must fire for accepted input and real changes, and stay silent
 * otherwise.
 */
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

namespace {

struct UiTest : ::testing::Test {
    engine::headless::TestEngine t;
    // Initialised from the engine above, so the order of these two members matters.
    engine::Node& root = t.engine().activeScene().createRoot("Root");
};

TEST_F(UiTest, ButtonThatCannotBePressedOrIsHiddenDoesNothing) {
    auto& button = root.addChild("B").add<engine::Button>();
    int clicks = 0;
    button.onClick.subscribe(&clicks, [&] { ++clicks; });
    EXPECT_TRUE(button.click());
    button.interactable = false;
    EXPECT_FALSE(button.click());
    button.interactable = true;
    // Hides the parent and not the button itself, so click() has to take the ancestors' state into
    // account.
    root.setActive(false);
    EXPECT_FALSE(button.click());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SliderKeepsItsValueInRangeAndRoundsWholeNumbers) {
    auto& slider = root.addChild("S").add<engine::Slider>();
    std::vector<float> heard;
    slider.onValueChanged.subscribe(&heard, [&](float v) { heard.push_back(v); });
    slider.setRange(500, 2000);
    EXPECT_FLOAT_EQ(slider.value(), 500);  // pulled up into the new range
    slider.wholeNumbers = true;
    const std::pair<float, float> cases[] = {{700.4f, 700}, {2500, 2000}, {-3, 500}, {1999.6f, 2000}};
    for (const auto& [in, out] : cases) {
        slider.setValue(in);
        EXPECT_FLOAT_EQ(slider.value(), out) << in;
    }
    // The first 500 comes from setRange moving the value. The other four are the cases in order:
    // 700.4 rounds to 700, 2500 is capped at 2000, -3 is raised to 500 and 1999.6 rounds to 2000.
    EXPECT_EQ(heard, (std::vector<float>{500, 700, 2000, 500, 2000}));
    slider.setRange(10, 5);  // an upside-down range collapses to its minimum
    EXPECT_FLOAT_EQ(slider.value(), 10);
}

TEST_F(UiTest, ToggleTellsOnlyRealChanges) {
    auto& toggle = root.addChild("T").add<engine::Toggle>();
    std::vector<bool> heard;
    toggle.onValueChanged.subscribe(&heard, [&](bool v) { heard.push_back(v); });
    toggle.setIsOn(true);
    toggle.setIsOn(true);
    // Turns the toggle off silently, which makes the next call a real change: two notifications in
    // all, both true.
    toggle.setIsOnWithoutNotify(false);
    toggle.setIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST_F(UiTest, InputFieldReportsTypingAndSubmission) {
    auto& input = root.addChild("I").add<engine::InputField>();
    std::string ended;
    input.onEndEdit.subscribe(&ended, [&](const std::string& s) { ended = s; });
    input.type("845");
    // Typing alone does not end the edit; the handler gets the complete text on submit.
    EXPECT_TRUE(ended.empty());
    input.submit();
    EXPECT_EQ(ended, "845");
}

}  // namespace
