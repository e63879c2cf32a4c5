// The window audit on small layouts that each break one rule, and on ones that keep them all;
// and the window moved between the size classes.

#include "QtApp.h"
#include "WindowAudit.h"

#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"

#include "engine/Layout.h"
#include "engine/headless/TestEngine.h"

#include <QImage>
#include <QQuickWindow>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using Said = std::pair<std::string, std::string>;  // rule, path

// One row of the table: a layout and the exact set of findings the audit must give for it. An
// empty `expected` is a strict demand too, since the test then fails on any finding.
struct Case {
    const char* name;
    const char* nodes;  // the fixture's root nodes
    std::vector<Said> expected;
    // Zero insets make the window's own edges the limit; a row sets this only to pull the limit
    // inwards.
    window_audit::Insets safeArea{};
};

// GoogleTest finds this through argument-dependent lookup and uses it wherever it prints the
// parameter. Without it a failing row would show up as a dump of raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Positions are offsets of a node's centre from its parent's centre, on a canvas of 1920 x 1080.
// In TwoButtonsOverlap, A at -50 with width 200 covers -150 to 50 and B covers -50 to 150, so they
// share 100 units. In the safe area row, Edge starts at 960 - 900 - 50 = 10 on the canvas, which
// is 220 in a window of 2340 x 1080 with its bars of 210, still inside the inset of 300. A new row
// has to hold at every size class, because the test below runs it at each.
const Case cases[] = {
    {"EverythingInPlace",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Label","size":[600,80],"text":{"text":"Play now","fontSize":40}},
          {"name":"Left","position":[-300,200],"size":[200,100],"button":{}},
          {"name":"Right","position":[300,200],"size":[200,100],"button":{}},
          {"name":"Point","children":[{"name":"Icon","size":[50,50],"image":{}}]}]}])",
     {}},
    {"ATextOnAPoint",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Point","text":{"text":"no box"}}]}])",
     {{"text does not fit", "Root/Point"}}},
    {"ArabicWhoseLineBoxIsTallerThanItsGlyphs",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Label","size":[420,90],"text":{"text":"العب الآن","fontSize":52,"rightToLeft":true,"font":"Noto Sans Arabic"}}]}])",
     {}},
    {"TextTooLong",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Label","size":[200,50],"text":{"text":"A label far too long for its box","fontSize":40}}]}])",
     {{"text does not fit", "Root/Label"}}},
    {"OneWordWiderThanItsBox",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Label","size":[120,400],"text":{"text":"Extraordinarily","fontSize":40}}]}])",
     {{"text does not fit", "Root/Label"}}},
    {"TwoButtonsOverlap",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"A","position":[-50,0],"size":[200,100],"button":{}},
          {"name":"B","position":[50,0],"size":[200,100],"toggle":{}}]}])",
     {{"controls overlap", "Root/A & Root/B"}}},
    {"ADisabledButtonOverlapsNothing",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"A","position":[-50,0],"size":[200,100],"button":{"interactable":false}},
          {"name":"B","position":[50,0],"size":[200,100],"button":{}}]}])",
     {}},
    {"ButtonsUnderAPanelCannotBePressed",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"A","position":[-50,0],"size":[200,100],"button":{}},
          {"name":"B","position":[50,0],"size":[200,100],"button":{}},
          {"name":"Panel","size":[800,600],"image":{"color":"#202020"},"children":[
            {"name":"Close","size":[100,100],"button":{}}]}]}])",
     {}},
    {"AControlHalfUnderAPanelLeavesThePanelsOwnAlone",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Menu","position":[-300,0],"size":[400,200],"button":{}},
          {"name":"Panel","position":[200,0],"size":[800,600],"image":{"color":"#202020"},"children":[
            {"name":"Ok","position":[-350,0],"size":[100,100],"button":{}}]}]}])",
     {}},
    {"TwoButtonsOverlapOnTheirPanel",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Panel","size":[800,600],"image":{"color":"#202020"},"children":[
            {"name":"A","position":[-50,0],"size":[200,100],"button":{}},
            {"name":"B","position":[50,0],"size":[200,100],"button":{}}]}]}])",
     {{"controls overlap", "Root/Panel/A & Root/Panel/B"}}},
    {"TwoLinesInTheHeightOfOne",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Label","size":[300,60],"text":{"text":"Two words wrapped","fontSize":40}}]}])",
     {{"text does not fit", "Root/Label"}}},
    {"AButtonsOwnIconIsNoOtherControl",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"A","size":[200,100],"image":{},"button":{},"children":[
            {"name":"Icon","size":[80,80],"image":{}}]}]}])",
     {}},
    {"AnElementOffTheWindow",
     R"([{"name":"Root","size":[1920,1080],"children":[
          {"name":"Off","position":[1400,0],"size":[200,100],"image":{}}]}])",
     {{"outside the safe area", "Root/Off"}}},
    {"AnElementInTheSafeAreasInset",
     R"([{"name":"Root","size":[1920,1080],"image":{"color":"#000000"},"children":[
          {"name":"Edge","position":[-900,0],"size":[100,100],"image":{}}]}])",
     {{"outside the safe area", "Root"}, {"outside the safe area", "Root/Edge"}},
     {300, 0, 0, 0}},  // wider than the bars beside the canvas at 2340 x 1080
};

// Lets the plain tests reuse a layout from the table by its name. The comparison goes through
// `string_view`, so it compares characters and not pointers.
const char* nodesOf(std::string_view name) {
    for (const Case& c : cases)
        if (c.name == name) return c.nodes;
    // A misspelt name ends the test here with that name in the message, instead of handing a null
    // pointer on to a `std::string`.
    throw std::out_of_range(std::string(name));
}

// Serves both the table test and the plain tests below. Only the `TEST_P` may call `GetParam()`; a
// `TEST_F` on this fixture has no parameter, so it passes its nodes to `open` itself.
class WindowAudit : public ::testing::TestWithParam<Case> {
protected:
    // The Qt application has to exist before any window is made, and the services go into the
    // engine before `open` loads a scene there.
    WindowAudit() {
        qt_test::ensureApplication();
        platform::qt::installServices(t.engine(), {ZEMBRIK_SOURCE_DIR, false});
    }
    // Wraps the nodes in a one-scene layout, loads it and shows it in a window at half the canvas
    // size. One frame is run before returning, so a caller can audit at once.
    platform::qt::GameWindow& open(const std::string& nodes) {
        const std::string layout = R"({"scene":"Fixture","nodes":)" + nodes + "}";
        // The layout text is captured by value because the engine keeps the callback, which may
        // run after this local string is gone.
        t.engine().registerScene("Fixture", [layout](engine::Scene& s) { engine::loadLayoutText(s, layout, "Fixture.json"); });
        t.engine().loadScene("Fixture");
        platform::qt::WindowOptions options;
        options.assetRoot = ZEMBRIK_SOURCE_DIR;
        // Frames come from `frame()` alone, so nothing moves between a step of a test and its
        // check.
        options.driveFrames = false;
        options.width = 960;
        options.height = 540;
        window = std::make_unique<platform::qt::GameWindow>(t.engine(), options);
        window->show();
        frame();
        return *window;
    }
    // Needs a window from `open`; before that the pointer is null.
    void frame() { window->runFrame(1.0f / 60); }

    // Declared before the window, which is built on this engine. Members are destroyed in reverse
    // order, so the window goes first and never outlives its engine.
    engine::headless::TestEngine t;
    std::unique_ptr<platform::qt::GameWindow> window;
};

// One window is carried through all the size classes in turn, so each row also covers moving
// between screens of different ratios.
TEST_P(WindowAudit, FindsWhatBreaksTheRulesAndNothingElse) {
    auto& w = open(GetParam().nodes);
    // Every size class, the ratio-2 one included, sees the same layout break the same rules.
    for (const auto& size : window_audit::sizeClasses()) {
        window_audit::showAt(w, size);
        // The audit reads the window's items, which follow the nodes only after a frame at the new
        // size.
        frame();
        std::vector<Said> said;
        // The detail is left out, as its measures are not part of what the table promises; rule
        // and path must be the same at each size.
        for (const auto& f : window_audit::audit(w, t.engine(), GetParam().safeArea).findings) said.emplace_back(f.rule, f.path);
        // The order of findings is free, but a missing, an extra or a repeated one fails.
        EXPECT_THAT(said, ::testing::UnorderedElementsAreArray(GetParam().expected)) << size.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, WindowAudit, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.name); });

// The window is 960 x 540, half the canvas, yet the finding is expected to speak of 40px and
// 200x50: the layout's own numbers, which a maintainer can look up in the layout. The count of
// lines and the widest one depend on the font, so only the words around them are checked.
TEST_F(WindowAudit, ATextFindingSaysWhatItMeasured) {
    auto& w = open(nodesOf("TextTooLong"));
    const auto findings = window_audit::audit(w, t.engine()).findings;
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_THAT(findings[0].detail, ::testing::HasSubstr("\"A label far too long for its box\""));
    EXPECT_THAT(findings[0].detail, ::testing::HasSubstr("40px"));
    EXPECT_THAT(findings[0].detail, ::testing::HasSubstr("its box is 200x50"));
    EXPECT_THAT(findings[0].detail, ::testing::HasSubstr(" line(s), the widest "));
}

// Guards against an audit that passes because it looked at nothing. The layout has six nodes; Root
// and Point carry no component, which leaves the label, two buttons and the icon as the four
// elements.
TEST_F(WindowAudit, CountsWhatItLookedAt) {
    auto& w = open(nodesOf("EverythingInPlace"));
    const auto report = window_audit::audit(w, t.engine());
    EXPECT_EQ(report.texts, 1);
    EXPECT_EQ(report.controls, 2);
    EXPECT_EQ(report.elements, 4);
}

// A size class is given in pixels, while the window's width is in units. A class 2340 pixels wide
// at ratio 2 must give a grabbed image of 2340 and a window width of 1170.
TEST_F(WindowAudit, EachSizeClassGivesItsPixelsAndRatio) {
    auto& w = open(nodesOf("EverythingInPlace"));
    for (const auto& size : window_audit::sizeClasses()) {
        window_audit::showAt(w, size);
        frame();
        const QImage shot = w.quickWindow()->grabWindow();
        EXPECT_EQ(shot.width(), size.width) << size.name;
        EXPECT_EQ(shot.height(), size.height) << size.name;
        EXPECT_DOUBLE_EQ(w.quickWindow()->devicePixelRatio(), size.ratio) << size.name;
        EXPECT_EQ(w.quickWindow()->width(), size.width / size.ratio) << size.name;
    }
}

// Follows one box from canvas to window. Left has its centre at 960 - 300 across and 540 + 200
// down, so its corner is at 560, 690; two thirds of that is about 373.33, 460, and the width of
// 200 becomes about 133.33.
TEST_F(WindowAudit, NodeBoxesAreInWindowUnits) {
    auto& w = open(nodesOf("EverythingInPlace"));
    window_audit::showAt(w, window_audit::sizeClasses()[0]);  // 1280 x 720: two thirds of the canvas
    frame();
    const auto boxes = window_audit::nodeBoxes(w, t.engine());
    const auto left = std::find_if(boxes.begin(), boxes.end(), [](const auto& b) { return b.path == "Root/Left"; });
    // Stops the test before the iterator is read, should the path be absent.
    ASSERT_NE(left, boxes.end());
    EXPECT_NEAR(left->box.x, (960 - 300 - 100) * 2.0 / 3, 0.01);
    EXPECT_NEAR(left->box.y, (540 + 200 - 50) * 2.0 / 3, 0.01);
    EXPECT_NEAR(left->box.width, 200 * 2.0 / 3, 0.01);
}

}  // namespace
