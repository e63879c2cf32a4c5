/*
 * Checks that layout JSON either becomes scene nodes with the settings it spells out, or is
 * refused with a message that locates the mistake. Text goes in through loadLayoutText, or a file
 * through loadLayout, and the tests then read the node tree of the scene they passed in. A refusal
 * arrives as engine::LayoutError, and its message is matched by parts, so wording around those
 * parts may change freely. Later tests go on from a loaded tree: one compares each setting with
 * the JSON, another instantiates a template and compares the copy.
 */
#include "engine/Audio.h"
#include "engine/Layout.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace {

using ::testing::HasSubstr;

// GoogleTest builds a new fixture for each test, so nodes added by one test are not there for the
// next.
struct LayoutTest : ::testing::Test {
    // Must stay declared before scene: members are initialised in declaration order, and scene is
    // obtained from this engine.
    engine::headless::TestEngine t;
    engine::Scene& scene = t.engine().createScene("Test");
};

// A layout with one root "Root" around the given children.
std::string under(const std::string& children) {
    // The children text is pasted in unchecked, so it may be empty, one node, several separated by
    // commas, or a value that is no node at all. A child without a name is reported by its index:
    // under(R"({"size": [1, 1]})") gives the path 'Root/[0]'.
    return R"({"scene": "Test", "nodes": [{"name": "Root", "children": [)" + children + "]}]}";
}

struct BadLayout {
    // Goes into the trace of a failing check, to tell which row of the table it came from.
    const char* what;
    std::string json;
    std::vector<std::string> says;  // every part of the message
};

// Covers mistakes in the JSON itself, in the top-level keys, in a node's own keys and in its
// elements. Messages about a setting join a slash-separated node path with a dotted key path, as
// in 'Root/P/Q' and toggle.isOn.
TEST_F(LayoutTest, WrongLayoutsAreRefusedWithFileNodeAndReasonAndAddNothing) {
    // To add a row, list only the parts of the message that matter. Both the node and the reason
    // are worth listing where a node is at fault, since either could be wrong alone.
    const BadLayout cases[] = {
        {"bad JSON", R"({"scene": "Test", "nodes": [}]})", {"bad.json: not valid JSON", "line 1"}},
        {"truncated JSON", R"({"scene": "Test", "nodes": [)", {"not valid JSON"}},
        {"a number out of range", R"({"scene": "Test", "canvas": [1e999, 1], "nodes": []})", {"not valid JSON"}},
        {"not an object", R"([1, 2])", {"expected {\"scene\""}},
        {"no scene", R"({"nodes": []})", {"has no \"scene\""}},
        {"no nodes", R"({"scene": "Test"})", {"expected \"nodes\": [...]"}},
        {"unknown top-level key", R"({"scene": "Test", "nodes": [], "canvass": [1, 1]})", {"unknown key 'canvass'"}},
        {"empty canvas", R"({"scene": "Test", "canvas": [0, 1080], "nodes": []})", {"canvas"}},
        {"missing name", under(R"({"size": [1, 1]})"), {"node 'Root/[0]'", "has no \"name\""}},
        {"name not a string", under(R"({"name": 5})"), {"node 'Root/[0]'", "name: expected a string"}},
        {"name with a slash", under(R"({"name": "a/b"})"), {"name: expected a non-empty name without '/'"}},
        {"node not an object", under(R"("Panel")"), {"node 'Root/[0]'", "expected a node object"}},
        {"position of a wrong type", under(R"({"name": "P", "position": "centre"})"),
         {"node 'Root/P'", "position: expected [x, y] numbers", "\"centre\""}},
        {"position with one number", under(R"({"name": "P", "position": [1]})"), {"position: expected [x, y]"}},
        {"negative size", under(R"({"name": "P", "size": [10, -1]})"), {"size: expected [w, h] with w, h >= 0"}},
        {"rotation as text", under(R"({"name": "P", "rotation": "90"})"), {"rotation: expected a number"}},
        {"active as a number", under(R"({"name": "P", "active": 1})"), {"active: expected true or false"}},
        {"visible template", under(R"({"name": "P", "template": true, "active": true})"), {"a template is always hidden"}},
        {"children not a list", under(R"({"name": "P", "children": {}})"), {"children: expected an array"}},
        {"unknown element kind", under(R"({"name": "P", "sprite": {}})"),
         {"node 'Root/P'", "unknown key 'sprite'", "elements text, image"}},
        {"unknown key in an element", under(R"({"name": "P", "text": {"colour": "#ffffff"}})"),
         {"text: unknown key 'colour'", "text has text, fontSize, color"}},
        {"element not an object", under(R"({"name": "P", "button": true})"), {"button: expected an object"}},
        {"colour too short", under(R"({"name": "P", "text": {"color": "#12345"}})"),
         {"node 'Root/P'", "text.color: expected a colour \"#rrggbb\" or \"#rrggbbaa\"", "\"#12345\""}},
        {"colour not hex", under(R"({"name": "P", "image": {"color": "#12345g"}})"), {"image.color: expected a colour"}},
        {"colour by name", under(R"({"name": "P", "image": {"color": "red"}})"), {"image.color"}},
        {"font size with a fraction", under(R"({"name": "P", "text": {"fontSize": 12.5}})"), {"text.fontSize: expected a whole number"}},
        {"negative font size", under(R"({"name": "P", "text": {"fontSize": -3}})"), {"text.fontSize"}},
        {"unknown alignment", under(R"({"name": "P", "text": {"align": "middle"}})"),
         {"text.align: expected one of \"left\", \"center\", \"right\""}},
        {"fill above one", under(R"({"name": "P", "image": {"fill": 1.5}})"), {"image.fill: expected a number from 0 to 1"}},
        {"unknown fill method", under(R"({"name": "P", "image": {"fillMethod": "diagonal"}})"), {"image.fillMethod"}},
        {"slider upside down", under(R"({"name": "P", "slider": {"min": 10, "max": 5}})"), {"slider: min is above max"}},
        {"slider value out of range", under(R"({"name": "P", "slider": {"min": 0, "max": 5, "value": 7}})"),
         {"slider.value: expected a number from 0 to 5"}},
        {"raw image with a setting it lacks", under(R"({"name": "P", "rawImage": {"sprite": "x.png"}})"),
         {"rawImage: unknown key 'sprite'"}},
        {"audio volume above one", under(R"({"name": "P", "audio": {"clip": "a.wav", "volume": 2}})"), {"audio.volume"}},
        {"two siblings of one name", under(R"({"name": "P"}, {"name": "P"})"), {"node 'Root'", "two children are named 'P'"}},
        {"unknown anchor", under(R"({"name": "P", "anchor": "middle"})"), {"node 'Root/P'", "anchor: expected one of", "\"topLeft\""}},
        {"anchor with one axis", under(R"({"name": "P", "anchor": ["left"]})"), {"anchor: expected a word or [x, y]"}},
        {"anchor with a wrong axis word", under(R"({"name": "P", "anchor": ["top", "left"]})"), {"anchor[0]: expected one of"}},
        {"mirror as text", under(R"({"name": "P", "mirror": "yes"})"), {"mirror: expected true or false"}},
        {"bleed as a number", under(R"({"name": "P", "bleed": 1})"), {"bleed: expected true or false"}},
        {"deep error path", under(R"({"name": "P", "children": [{"name": "Q", "toggle": {"isOn": "yes"}}]})"),
         {"node 'Root/P/Q'", "toggle.isOn: expected true or false"}},
    };
    // All rows share one scene without clearing it, which works only as long as each refusal
    // leaves it empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A plain try is used because the message has to be read. An exception of another type is
        // not caught here and would end the whole test, leaving the remaining rows unchecked.
        try {
            // No such file is needed: the text comes from the row, and the name only serves to
            // label the error.
            engine::loadLayoutText(scene, c.json, "bad.json");
            // Records a failure without leaving the function, so a row that is wrongly accepted
            // does not stop the rows after it.
            ADD_FAILURE() << "accepted";
        } catch (const engine::LayoutError& e) {
            EXPECT_THAT(e.what(), HasSubstr("bad.json: "));
            // Each part is searched for on its own, so their order in the message is not checked.
            for (const auto& part : c.says) EXPECT_THAT(e.what(), HasSubstr(part));
        }
        // Checked after each row rather than once at the end, so the first trace to report a
        // leftover root names the row that caused it. For rows built with under() it also shows
        // that the valid Root around the bad child was not kept.
        EXPECT_TRUE(scene.roots().empty());
    }
}

// The clash is between a node already in the scene and one in the file, not between two nodes of
// the file.
TEST_F(LayoutTest, ARootNamedLikeOneTheSceneHasIsRefused) {
    scene.createRoot("Root");
    // Two checks are nested here: the inner catch reads the message, and the outer macro confirms
    // that a LayoutError came out.
    EXPECT_THROW(
        {
            try {
                engine::loadLayoutText(scene, under(""), "twice.json");
            } catch (const engine::LayoutError& e) {
                EXPECT_THAT(e.what(), HasSubstr("two root nodes of scene 'Test' are named 'Root'"));
                // Without this rethrow the exception would end in the inner catch, and
                // EXPECT_THROW would fail because it saw nothing thrown.
                throw;
            }
        },
        engine::LayoutError);
    // The one root left is the one made by createRoot above, so the refused layout added none
    // beside it.
    EXPECT_EQ(scene.roots().size(), 1u);
}

TEST_F(LayoutTest, AFileThatCannotBeOpenedIsNamed) {
    try {
        // Nothing in this test writes absent.json, so the failure comes from opening the file and
        // not from its content.
        engine::loadLayout(scene, t.dataFolder() / "absent.json");
        ADD_FAILURE() << "accepted";
    } catch (const engine::LayoutError& e) {
        EXPECT_THAT(e.what(), HasSubstr("absent.json: cannot open the layout file"));
    }
}

TEST_F(LayoutTest, BuildsTheNodesAndElementsAsWritten) {
    const auto file = t.dataFolder() / "Table.json";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before loadLayout reads it; a named stream would have to be closed first.
    std::ofstream(file) << R"({
      // comments are allowed
      "scene": "Table", "canvas": [1280, 720],
      "nodes": [
        {"name": "Hud", "position": [10, -20], "size": [300, 100], "rotation": 45,
         "image": {"sprite": "assets/x.svg", "color": "#ff000080", "fill": 0.25, "fillMethod": "radial",
                   "preserveAspect": true, "raycastTarget": false},
         "text": {"text": "ما", "fontSize": 30, "color": "#00ff00", "align": "right", "bold": true,
                  "rightToLeft": true, "font": "assets/fonts/a.ttf"},
         "button": {"interactable": false},
         "children": [
           {"name": "Hidden", "active": false, "toggle": {"isOn": true}},
           {"name": "Prefab", "template": true, "slider": {"min": 1, "max": 9, "value": 4, "wholeNumbers": true,
                                                           "vertical": true}},
           {"name": "Field", "input": {"placeholder": "Code", "text": "12"}},
           {"name": "Video", "rawImage": {}},
           {"name": "Sound", "audio": {"clip": "assets/sounds/bet.wav", "volume": 0.5, "loop": true}}
         ]},
        {"name": "Second"}
      ]})";
    const engine::LayoutInfo info = engine::loadLayout(scene, file);
    // The file says "Table" while the fixture's scene was created as "Test". The loader reports
    // the file's name and still fills the scene it was given.
    EXPECT_EQ(info.scene, "Table");
    EXPECT_EQ(info.canvas, (engine::Vec2{1280, 720}));
    // An ASSERT, because the following lines index into the list and must not run if it is
    // shorter.
    ASSERT_EQ(info.roots.size(), 2u);
    EXPECT_EQ(info.roots[1]->name(), "Second");

    engine::Node& hud = *scene.find("Hud");
    // The returned roots point to the scene's own nodes, in the order of the file, and are not
    // copies.
    EXPECT_EQ(info.roots[0], &hud);
    EXPECT_EQ(hud.position, (engine::Vec2{10, -20}));
    EXPECT_EQ(hud.size, (engine::Vec2{300, 100}));
    EXPECT_FLOAT_EQ(hud.rotation, 45);
    EXPECT_TRUE(hud.activeSelf());

    // Pictures first, then text, then controls: the order they are drawn in.
    ASSERT_EQ(hud.components().size(), 3u);
    // The cast gives null for a component of another type, so each line checks what stands at that
    // position and not merely that it exists somewhere.
    EXPECT_NE(dynamic_cast<engine::Image*>(hud.components()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<engine::Text*>(hud.components()[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<engine::Button*>(hud.components()[2].get()), nullptr);

    const auto& image = hud.require<engine::Image>();
    EXPECT_EQ(image.sprite, "assets/x.svg");
    // Each pair of hex digits is divided by 255: ff is 1, 00 is 0, and the alpha 80 is 128, so
    // 128/255 or about 0.5.
    EXPECT_EQ(image.color, (engine::Color{1, 0, 0, 128.0f / 255}));
    EXPECT_FLOAT_EQ(image.fillAmount, 0.25f);
    EXPECT_EQ(image.fillMethod, engine::FillMethod::Radial);
    EXPECT_TRUE(image.preserveAspect);
    EXPECT_FALSE(image.raycastTarget);

    const auto& text = hud.require<engine::Text>();
    EXPECT_EQ(text.text, "ما");
    EXPECT_EQ(text.fontSize, 30);
    // With only six digits the colour has no alpha pair, and alpha becomes 1, fully opaque.
    EXPECT_EQ(text.color, (engine::Color{0, 1, 0, 1}));
    EXPECT_EQ(text.align, engine::TextAlign::Right);
    EXPECT_TRUE(text.bold);
    EXPECT_TRUE(text.rightToLeft);
    EXPECT_EQ(text.font, "assets/fonts/a.ttf");
    EXPECT_FALSE(hud.require<engine::Button>().interactable);

    engine::Node& hidden = hud.child("Hidden");
    EXPECT_FALSE(hidden.activeSelf());
    // Being inactive does not keep a node's elements from being built and set.
    EXPECT_TRUE(hidden.require<engine::Toggle>().isOn());

    engine::Node& prefab = hud.child("Prefab");
    // The JSON gives no "active" for this node; "template": true alone hides it.
    EXPECT_FALSE(prefab.activeSelf());
    const auto& slider = prefab.require<engine::Slider>();
    EXPECT_FLOAT_EQ(slider.minValue(), 1);
    EXPECT_FLOAT_EQ(slider.maxValue(), 9);
    EXPECT_FLOAT_EQ(slider.value(), 4);
    EXPECT_TRUE(slider.wholeNumbers);
    EXPECT_TRUE(slider.vertical);

    const auto& field = hud.child("Field").require<engine::InputField>();
    EXPECT_EQ(field.placeholder, "Code");
    EXPECT_EQ(field.text, "12");
    // An empty object is enough to add the element.
    EXPECT_NE(hud.child("Video").get<engine::RawImage>(), nullptr);
    const auto& sound = hud.child("Sound").require<engine::AudioSource>();
    EXPECT_EQ(sound.clip, "assets/sounds/bet.wav");
    EXPECT_FLOAT_EQ(sound.volume, 0.5f);
    EXPECT_TRUE(sound.loop);

    // Defaults of what a layout leaves out.
    engine::Node& second = *scene.find("Second");
    // The JSON for this node holds nothing but a name.
    EXPECT_EQ(second.size, (engine::Vec2{0, 0}));
    EXPECT_TRUE(second.components().empty());
}

TEST_F(LayoutTest, ACopyOfATemplateKeepsEverySettingAndComesHidden) {
    // The settings are spread over the template itself and two children, so the copy has to reach
    // below its top node. The anchor is given per axis: "right" becomes Pin::End for x and
    // "stretch" becomes Pin::Stretch for y.
    engine::loadLayoutText(scene, under(R"({"name": "Seat", "template": true, "size": [50, 60],
        "anchor": ["right", "stretch"], "bleed": true, "mirror": true,
        "image": {"sprite": "s.svg", "fillMethod": "vertical", "raycastTarget": false},
        "children": [{"name": "Name", "text": {"text": "x", "align": "left", "font": "Serif", "raycastTarget": false}},
                     {"name": "Bet", "slider": {"min": 0, "max": 3, "vertical": true}}]})"),
                           "seat.json");
    engine::Node& root = *scene.find("Root");
    engine::Node& copy = t.engine().instantiate(root.child("Seat"), root);
    // The copy takes over the template's hidden state, so code that wants it shown has to activate
    // it.
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_EQ(copy.size, (engine::Vec2{50, 60}));
    EXPECT_EQ(copy.anchor, (engine::Anchor{engine::Pin::End, engine::Pin::Stretch}));
    EXPECT_TRUE(copy.bleed);
    EXPECT_TRUE(copy.mirror);
    EXPECT_EQ(copy.require<engine::Image>().fillMethod, engine::FillMethod::Vertical);
    EXPECT_FALSE(copy.require<engine::Image>().raycastTarget);
    // The lookup starts from the copy, so it is the copied child that is checked and not the
    // template's.
    const auto& name = copy.child("Name").require<engine::Text>();
    EXPECT_EQ(name.align, engine::TextAlign::Left);
    EXPECT_EQ(name.font, "Serif");
    EXPECT_FALSE(name.raycastTarget);
    EXPECT_TRUE(copy.child("Bet").require<engine::Slider>().vertical);
}

}  // namespace
