/*
 * Checks the box files by a round trip through a temporary folder and by reading a broken and an
 * absent file.
 */
#include "NodeBoxes.h"

#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The space in "Header Row" and the fractions must both survive the trip.
TEST(NodeBoxes, ReadBackAsWritten) {
    engine::headless::TempFolder folder;
    const auto file = folder.path() / "shot.boxes";
    layout_audit::writeBoxes(file, {{"Menu", {0, 0, 1280, 720}}, {"Menu/Header Row", {12.5, 3.25, 400, 60}}});
    const auto boxes = layout_audit::readBoxes(file);
    ASSERT_EQ(boxes.size(), 2u);
    const auto& row = boxes.at("Menu/Header Row");
    EXPECT_DOUBLE_EQ(row.x, 12.5);
    EXPECT_DOUBLE_EQ(row.y, 3.25);
    EXPECT_DOUBLE_EQ(row.width, 400);
    EXPECT_DOUBLE_EQ(row.height, 60);
}

TEST(NodeBoxes, ALineThatIsNoBoxIsAnError) {
    engine::headless::TempFolder folder;
    const auto file = folder.path() / "shot.boxes";
    std::ofstream(file) << "Menu\t0\t0\t1280\t720\nMenu/Header\t12\tbroken\n";
    EXPECT_THROW(
        {
            try {
                (void)layout_audit::readBoxes(file);
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("shot.boxes:2"), std::string::npos) << e.what();
                throw;
            }
        },
        std::runtime_error);
    EXPECT_THROW((void)layout_audit::readBoxes(folder.path() / "none.boxes"), std::runtime_error);
}

}  // namespace
