/*
 * Checks where layout nodes land in windows of different shapes, notches and reading directions.
 * The fixture loads one layout into a scene, each test describes windows as engine::Screen values,
 * and engine::frameFor or engine::screenRect answers in canvas units, which are compared with
 * tables of expected rectangles. Canvas units are window pixels divided by one scale, so 1024x768
 * and 2048x1536 share the same expected numbers.
 */
#include "engine/Layout.h"
#include "engine/Placement.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A full-window background with what a screen usually pins: a corner button, a header that
// stretches (with a picture pinned to its left), the table in the middle, a button bottom right.
constexpr const char* kLayout = R"({"scene": "Test", "nodes": [
  {"name": "Root", "size": [1920, 1080], "anchor": "fill", "bleed": true, "mirror": true, "children": [
    {"name": "TopLeft", "position": [-860, -490], "size": [160, 70], "anchor": "topLeft"},
    {"name": "Header", "position": [0, -470], "size": [1920, 140], "anchor": ["stretch", "top"], "bleed": true,
     "children": [{"name": "Picture", "position": [-860, 0], "size": [120, 120], "anchor": "left"}]},
    {"name": "Middle", "position": [0, -20], "size": [1520, 660]},
    {"name": "Side", "position": [-300, 0], "size": [100, 100]},
    {"name": "BottomRight", "position": [800, 420], "size": [250, 96], "anchor": "bottomRight"},
    {"name": "Camera", "size": [1080, 1920], "rotation": -90, "anchor": "fill"},
    {"name": "Row", "position": [-400, 300], "size": [200, 50], "anchor": "left",
     "children": [{"name": "Icon", "position": [-50, 0], "size": [40, 40]}]}
  ]}]})";

// Members are initialised in the order they stand: the engine, a scene in it, then the layout
// loaded into that scene. Moving one up would use something not built yet.
struct PlacementTest : ::testing::Test {
    engine::headless::TestEngine t;
    engine::Scene& scene = t.engine().createScene("Test");
    engine::Node* root = engine::loadLayoutText(scene, kLayout, "test.json").roots.front();

    // An empty path means the root itself; slashes reach deeper, as in "Header/Picture". The
    // rectangle is the node's before its own rotation, measured from the window's top left corner.
    engine::Rect at(const std::string& path, const engine::Screen& screen, bool rightToLeft = false) {
        return engine::screenRect(path.empty() ? *root : root->child(path), screen, rightToLeft);
    }
};

// The insets go left, top, right, bottom in window pixels. The design size keeps its default,
// which the expected numbers take to be 1920 by 1080.
engine::Screen screen(float w, float h, engine::Insets safe = {}) {
    engine::Screen s;
    s.size = {w, h};
    s.safeArea = safe;
    return s;
}

// Scales such as 2/3 are not exact in float, hence the tolerance of a hundredth of a canvas unit.
void expectNear(const engine::Rect& got, const engine::Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.w, want.w, 0.01f);
    EXPECT_NEAR(got.h, want.h, 0.01f);
}

// The expected scale is the smaller of safe width / 1920 and safe height / 1080. For 1024x768 that
// is min(0.533, 0.711), so the width is just filled and the canvas is 768 / 0.533 = 1440 high. A
// notch changes the scale only when it takes room the design needs: 2340 - 200 still leaves 2140,
// but 2000 - 200 leaves 1800, and 1800 / 1920 = 0.9375.
TEST_F(PlacementTest, TheDesignFitsTheSafeAreaAndTheRestGoesToTheEdges) {
    struct Case {
        const char* window;
        engine::Screen screen;
        float scale;
        engine::Rect safe;  // canvas units
    };
    const Case cases[] = {
        {"16:9 small", screen(1280, 720), 2.0f / 3, {0, 0, 1920, 1080}},
        {"16:9", screen(1920, 1080), 1, {0, 0, 1920, 1080}},
        {"19.5:9", screen(2340, 1080), 1, {0, 0, 2340, 1080}},
        {"4:3", screen(1024, 768), 1024.0f / 1920, {0, 0, 1920, 1440}},
        {"4:3 large", screen(2048, 1536), 2048.0f / 1920, {0, 0, 1920, 1440}},
        {"portrait", screen(720, 1280), 720.0f / 1920, {0, 0, 1920, 1280 / (720.0f / 1920)}},
        {"19.5:9 with a notch", screen(2340, 1080, {100, 0, 100, 0}), 1, {100, 0, 2140, 1080}},
        {"a notch that narrows the design", screen(2000, 1080, {200, 0, 0, 0}), 1800.0f / 1920,
         {200 * 1920 / 1800.0f, 0, 1920, 1080 * 1920 / 1800.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const engine::ScreenFrame frame = engine::frameFor(c.screen);
        EXPECT_NEAR(frame.scale, c.scale, 1e-4f);
        expectNear(frame.window, {0, 0, c.screen.size.x / c.scale, c.screen.size.y / c.scale});
        expectNear(frame.safe, c.safe);
        EXPECT_GE(frame.safe.w + 0.01f, c.screen.design.x);  // the whole design fits
        EXPECT_GE(frame.safe.h + 0.01f, c.screen.design.y);
    }
}

// Positions run from centre to centre, y downwards. TopLeft at 16:9 has x = 960 - 860 - 160 / 2 =
// 20 and y = 540 - 490 - 70 / 2 = 15. BottomRight keeps 35 to the right and 72 below, so in a
// canvas 1440 high its y is 1440 - 72 - 96 = 1272. Middle has no anchor and stays centred across:
// (2340 - 1520) / 2 = 410.
TEST_F(PlacementTest, AnchoredNodesKeepTheirDistanceToTheEdgesAtEveryWindowSize) {
    struct Case {
        const char* window;
        engine::Screen screen;
        const char* node;
        engine::Rect rect;  // in the window, canvas units
    };
    // 1280 / 0.375 = 3413.33 canvas units. The 168 taken from it below is the button's height of
    // 96 plus its bottom margin of 72.
    const float portraitH = 1280 / (720.0f / 1920);
    // Camera's {630, -630, 1080, 2340} is centred on (1170, 540), so a quarter turn about that
    // centre makes it cover the 2340 by 1080 window.
    const Case cases[] = {
        {"16:9", screen(1280, 720), "", {0, 0, 1920, 1080}},
        {"16:9", screen(1280, 720), "TopLeft", {20, 15, 160, 70}},
        {"16:9", screen(1280, 720), "Header", {0, 0, 1920, 140}},
        {"16:9", screen(1280, 720), "Header/Picture", {40, 10, 120, 120}},
        {"16:9", screen(1280, 720), "Middle", {200, 190, 1520, 660}},
        {"16:9", screen(1280, 720), "BottomRight", {1635, 912, 250, 96}},
        {"19.5:9", screen(2340, 1080), "", {0, 0, 2340, 1080}},
        {"19.5:9", screen(2340, 1080), "TopLeft", {20, 15, 160, 70}},
        {"19.5:9", screen(2340, 1080), "Header", {0, 0, 2340, 140}},
        {"19.5:9", screen(2340, 1080), "Middle", {410, 190, 1520, 660}},
        {"19.5:9", screen(2340, 1080), "BottomRight", {2055, 912, 250, 96}},
        {"19.5:9", screen(2340, 1080), "Row/Icon", {490, 820, 40, 40}},
        // Turned a quarter turn, it stretches along what it shows: 2340 across once turned.
        {"19.5:9", screen(2340, 1080), "Camera", {630, -630, 1080, 2340}},
        {"4:3", screen(1024, 768), "Camera", {240, -240, 1440, 1920}},
        {"4:3", screen(1024, 768), "", {0, 0, 1920, 1440}},
        {"4:3", screen(1024, 768), "TopLeft", {20, 15, 160, 70}},
        {"4:3", screen(1024, 768), "Middle", {200, 370, 1520, 660}},
        {"4:3", screen(1024, 768), "BottomRight", {1635, 1272, 250, 96}},
        {"4:3 large", screen(2048, 1536), "BottomRight", {1635, 1272, 250, 96}},
        {"portrait", screen(720, 1280), "", {0, 0, 1920, portraitH}},
        {"portrait", screen(720, 1280), "BottomRight", {1635, portraitH - 168, 250, 96}},
        // The background and the header reach under the notch; what they hold does not.
        {"notch", screen(2340, 1080, {100, 0, 100, 0}), "", {0, 0, 2340, 1080}},
        {"notch", screen(2340, 1080, {100, 0, 100, 0}), "Header", {0, 0, 2340, 140}},
        {"notch", screen(2340, 1080, {100, 0, 100, 0}), "Header/Picture", {140, 10, 120, 120}},
        {"notch", screen(2340, 1080, {100, 0, 100, 0}), "TopLeft", {120, 15, 160, 70}},
        {"notch", screen(2340, 1080, {100, 0, 100, 0}), "BottomRight", {1955, 912, 250, 96}},
        {"notch on top", screen(1920, 1180, {0, 100, 0, 0}), "TopLeft", {20, 115, 160, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.node);
        expectNear(at(c.node, c.screen), c.rect);
    }
}

// A reflected child has x = 1920 - x - width: TopLeft goes to 1920 - 20 - 160 = 1740. Row's centre
// moves from 560 to 1360, while Icon stays 50 to the left of it: 1360 - 50 - 20 = 1290.
TEST_F(PlacementTest, AMirroredNodeReflectsItsChildrenOnlyRightToLeft) {
    struct Case {
        const char* node;
        bool rightToLeft;
        engine::Rect rect;
    };
    const Case cases[] = {
        {"TopLeft", false, {20, 15, 160, 70}},
        {"TopLeft", true, {1740, 15, 160, 70}},
        {"Side", false, {610, 490, 100, 100}},
        {"Side", true, {1210, 490, 100, 100}},
        {"Header", true, {0, 0, 1920, 140}},          // a stretched child is its own reflection
        {"Middle", true, {200, 190, 1520, 660}},
        {"BottomRight", true, {35, 912, 250, 96}},
        // The row moves to the other side; what it holds stays in its order (it is not mirrored).
        {"Row", true, {1260, 815, 200, 50}},
        {"Row/Icon", true, {1290, 820, 40, 40}},
        // The header is not mirrored either, so its picture keeps its side.
        {"Header/Picture", true, {40, 10, 120, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + (c.rightToLeft ? " rtl" : " ltr"));
        const engine::Rect got = at(c.node, screen(1280, 720), c.rightToLeft);
        expectNear(got, c.rect);
        // A path without a slash is a direct child of the root, and the formula below holds for
        // those alone.
        const bool childOfMirrored = std::string(c.node).find('/') == std::string::npos;
        if (!c.rightToLeft || !childOfMirrored) continue;
        // Reflected about the mirrored node's centre (the root's: x = 960).
        const engine::Rect ltr = at(c.node, screen(1280, 720), false);
        EXPECT_NEAR(got.x + got.w / 2, 1920 - (ltr.x + ltr.w / 2), 0.01f);
    }
}

}  // namespace
