/*
 * Checks a list that shows a window of its rows and moves them into fixed places as it scrolls.
 * Six row nodes and two button nodes are handed to a ListScroll, and after each scroll the tests
 * look at which nodes are active and where they stand. The list hides rows itself, but must also
 * respect rows hidden by their owner.
 */
#include "engine/ListScroll.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ListScrollTest : ::testing::Test {
    engine::headless::TestEngine t;
    engine::Node& root = t.engine().activeScene().createRoot("List");
    engine::ListScroll scroll;
    std::vector<engine::Node*> rows;

    void SetUp() override {
        scroll.upButton = &root.addChild("Up");
        scroll.downButton = &root.addChild("Down");
        for (int i = 0; i < 6; ++i) rows.push_back(&root.addChild("Row" + std::to_string(i)));
    }
    // The numbers of the rows shown.
    [[nodiscard]] std::string shown() const {
        std::string out;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->activeSelf()) out += std::to_string(i);
        return out;
    }
};

TEST_F(ListScrollTest, OnlyTheRowsThatFitAreShownAndTheButtonsSayWhereThereIsMore) {
    // The first place is at {10, -100}, places are 50 apart and four rows fit, so row 3 stands at
    // -100 + 3 * 50 = 50.
    scroll.setRows(rows, {10, -100}, 50, 4);
    EXPECT_EQ(shown(), "0123");
    EXPECT_EQ(rows[3]->position, (engine::Vec2{10, 50}));
    EXPECT_FALSE(scroll.upButton->activeSelf());
    EXPECT_TRUE(scroll.downButton->activeSelf());

    struct Step {
        int by;
        const char* shown;
        bool up, down;
    };
    // Each step starts where the last one ended, and the first row stays between 0 and 6 - 4 = 2:
    // 0 + 1 = 1, 1 + 5 stops at 2, 2 - 1 = 1, and 1 - 9 stops at 0.
    for (const Step& step : {Step{1, "1234", true, true}, Step{5, "2345", true, false}, Step{-1, "1234", true, true},
                             Step{-9, "0123", false, true}}) {
        SCOPED_TRACE(step.by);
        scroll.scrollBy(step.by);
        EXPECT_EQ(shown(), step.shown);
        EXPECT_EQ(scroll.upButton->activeSelf(), step.up);
        EXPECT_EQ(scroll.downButton->activeSelf(), step.down);
    }
    EXPECT_EQ(rows[0]->position, (engine::Vec2{10, -100}));
}

TEST_F(ListScrollTest, ARowItsOwnerHidTakesNoPlaceAndStaysHidden) {
    scroll.setRows(rows, {0, 0}, 50, 4);
    rows[1]->setActive(false);  // an answered request
    // Picks up the hidden row without another setRows. Five rows are left, so the end begins one
    // row down, at row 2, which takes the first place.
    scroll.scrollToEnd();
    EXPECT_EQ(shown(), "2345");
    EXPECT_EQ(rows[2]->position, (engine::Vec2{0, 0}));
    // Back at the top, row 2 comes second, right after row 0. Row 5 does not fit, so the down
    // button stays.
    scroll.scrollBy(-5);
    EXPECT_EQ(shown(), "0234");
    EXPECT_EQ(rows[2]->position, (engine::Vec2{0, 50}));
    EXPECT_TRUE(scroll.downButton->activeSelf());
}

TEST_F(ListScrollTest, AShortListOrOneWithoutALimitShowsEveryRowAndNoButton) {
    // Six is exactly the number of rows; zero means no limit, not an empty list.
    for (const std::size_t capacity : {std::size_t{6}, std::size_t{0}}) {
        scroll.setRows(rows, {0, 0}, 50, capacity);
        scroll.scrollToEnd();
        EXPECT_EQ(shown(), "012345");
        EXPECT_FALSE(scroll.upButton->activeSelf());
        EXPECT_FALSE(scroll.downButton->activeSelf());
    }
}

}  // namespace
