/*
 * Checks that a toggle only displays a state it is given: manuelSwitch stores it, colours the
 * label and shows or hides the check mark. A press is passed on to the button on the same node and
 * changes no state.
 */
#include "menu/CustomToggle.h"

#include "engine/Node.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using QuorvexUtilities::CustomToggle;

class CustomToggleTest : public ::testing::Test {
protected:
    // The toggle comes last, after the button, label and mark it works with exist; members are
    // built in the order written here.
    engine::headless::TestEngine t;
    engine::Node& node = t.engine().activeScene().createRoot("Tab");
    engine::Button& button = node.add<engine::Button>();
    engine::Text& label = node.addChild(CustomToggle::LABEL).add<engine::Text>();
    engine::Node& checkMark = node.addChild(CustomToggle::CHECK_MARK);
    CustomToggle& toggle = node.add<CustomToggle>();
};

TEST_F(CustomToggleTest, ASwitchStoresTheStateColoursTheLabelAndShowsTheMarkExactlyWhileOn) {
    const engine::Color gold{1, 0.8f, 0.3f, 1}, grey{1, 1, 1, 0.6f};
    struct Case {
        bool on;
        engine::Color color;
    };
    // The rows share one toggle and repeat a state on purpose. Off with gold and on with grey show
    // that the colour comes from the argument and is not derived from the state.
    for (const auto& c : {Case{true, gold}, Case{true, gold}, Case{false, grey}, Case{true, grey}, Case{false, gold}}) {
        SCOPED_TRACE(c.on);
        toggle.manuelSwitch(c.on, c.color);
        EXPECT_EQ(toggle.isOn, c.on);
        EXPECT_EQ(label.color, c.color);
        EXPECT_EQ(checkMark.activeSelf(), c.on);
    }
    EXPECT_EQ(toggle.text, &label);
    EXPECT_EQ(toggle.checkMark, &checkMark);
}

TEST_F(CustomToggleTest, APressGoesToItsButtonAndLeavesTheStateToWhoeverGroupsIt) {
    int presses = 0;
    button.onClick.subscribe(&node, [&] { ++presses; });
    EXPECT_TRUE(toggle.click());
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(toggle.isOn);
    button.interactable = false;
    // A button that is not interactable refuses the press: click returns false and the count stays
    // at 1.
    EXPECT_FALSE(toggle.click());
    EXPECT_EQ(presses, 1);
}

}  // namespace
