// The mirror check on a small layout with a mirrored header: right, unmirrored, half mirrored,
// and a child gone in Arabic.

#include "MirrorCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using layout_audit::Box;
using Boxes = std::map<std::string, Box>;

const std::filesystem::path fixture = std::filesystem::path(ZEMBRIK_LAYOUT_FIXTURES) / "MirroredHeader.json";

// The fixture in a window as large as its canvas: the header spans x 60 to 1860, centre 960.
const Boxes english{
    {"Menu", {0, 0, 1920, 1080}},
    {"Menu/Header", {60, 20, 1800, 100}},
    {"Menu/Header/Avatar", {60, 20, 100, 100}},
    {"Menu/Header/Name", {160, 40, 400, 60}},
    {"Menu/Header/Coins", {1510, 40, 300, 60}},
    {"Menu/Cards", {560, 590, 800, 300}},
    {"Menu/Cards/Card0", {785, 640, 150, 200}},
};

Boxes with(Boxes boxes, const std::vector<std::pair<std::string, Box>>& changes) {
    for (const auto& [path, box] : changes) boxes[path] = box;
    return boxes;
}

const Boxes mirrored = with(english, {{"Menu/Header/Avatar", {1760, 20, 100, 100}},
                                      {"Menu/Header/Name", {1360, 40, 400, 60}},
                                      {"Menu/Header/Coins", {110, 40, 300, 60}}});

struct Case {
    const char* name;
    Boxes arabic;
    std::vector<std::string> wrong;  // the children found out of place
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

Boxes without(Boxes boxes, const std::string& path) {
    boxes.erase(path);
    return boxes;
}

const Case cases[] = {
    {"Mirrored", mirrored, {}},
    {"WithinAPixel", with(mirrored, {{"Menu/Header/Name", {1360.8, 40.5, 400, 60}}}), {}},
    {"LeftAsInEnglish", english, {"Menu/Header/Avatar", "Menu/Header/Coins", "Menu/Header/Name"}},
    {"OneChildLeftBehind", with(mirrored, {{"Menu/Header/Name", {160, 40, 400, 60}}}), {"Menu/Header/Name"}},
    {"TwoPixelsOff", with(mirrored, {{"Menu/Header/Coins", {112, 40, 300, 60}}}), {"Menu/Header/Coins"}},
    {"ResizedInstead", with(mirrored, {{"Menu/Header/Coins", {110, 40, 310, 60}}}), {"Menu/Header/Coins"}},
    {"MovedUp", with(mirrored, {{"Menu/Header/Avatar", {1760, 10, 100, 100}}}), {"Menu/Header/Avatar"}},
    {"AChildGoneInArabic", without(mirrored, "Menu/Header/Coins"), {"Menu/Header/Coins"}},
    // The header itself elsewhere (a wider window): its children mirror about its own centre.
    {"AboutTheNodesOwnCentre",
     {{"Menu/Header", {260, 20, 1800, 100}},
      {"Menu/Header/Avatar", {1960, 20, 100, 100}},
      {"Menu/Header/Name", {1560, 40, 400, 60}},
      {"Menu/Header/Coins", {310, 40, 300, 60}}},
     {}},
    // The cards are not marked: mirroring them would be as wrong, but it is not this check's.
    {"AnUnmarkedNodeIsLeftAlone", with(mirrored, {{"Menu/Cards/Card0", {985, 640, 150, 200}}}), {}},
};

class MirrorCheck : public ::testing::TestWithParam<Case> {};

TEST(MirrorCheckLayout, FindsTheNodesMarkedToBeMirrored) {
    EXPECT_THAT(layout_audit::mirroredNodes(fixture), ::testing::ElementsAre("Menu/Header"));
}

TEST_P(MirrorCheck, FindsTheChildrenOutOfPlace) {
    std::vector<std::string> wrong;
    for (const auto& f : layout_audit::checkMirror(english, GetParam().arabic, layout_audit::mirroredNodes(fixture)))
        wrong.push_back(f.path);
    EXPECT_THAT(wrong, ::testing::UnorderedElementsAreArray(GetParam().wrong));
}

INSTANTIATE_TEST_SUITE_P(Arabic, MirrorCheck, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

TEST(MirrorCheckLayout, AFindingSaysWhereTheChildShouldBe) {
    const auto found = layout_audit::checkMirror(english, english, {"Menu/Header"});
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].path, "Menu/Header/Avatar");
    EXPECT_THAT(found[0].detail, ::testing::HasSubstr("mirrored it would be 100x100 at (1760, 20)"));
}

TEST(MirrorCheckLayout, ANodeOnNeitherScreenIsNotChecked) {
    EXPECT_TRUE(layout_audit::checkMirror({}, {}, {"Menu/Header"}).empty());
}

}  // namespace
