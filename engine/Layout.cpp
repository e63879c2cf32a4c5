/*
 * Turns a JSON layout into scene nodes in two passes. Reader first checks the whole document and
 * copies it into a tree of NodePlan values, throwing LayoutError at the first problem. Root names
 * are then compared with those already in the scene, and only after that does build create nodes
 * and components from the plans. Keeping every check ahead of the first createRoot is what leaves
 * the scene untouched by a bad layout, so a new check belongs in the reading pass.
 */
#include "Layout.h"

#include "Audio.h"
#include "FileText.h"
#include "Scene.h"
#include "Ui.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

// A node as the file describes it, checked; building it cannot fail.
struct NodePlan {
    std::string name;
    bool active = true;
    Vec2 position;
    Vec2 size;
    float rotation = 0;
    Anchor anchor;
    bool bleed = false;
    bool mirror = false;
    // Drawn in this order: pictures under text, controls on top.
    std::optional<Image> image;
    std::optional<RawImage> rawImage;
    std::optional<Text> text;
    std::optional<Button> button;
    std::optional<Toggle> toggle;
    std::optional<Slider> slider;
    std::optional<InputField> input;
    std::optional<AudioSource> audio;
    std::vector<NodePlan> children;
};

// Serves only the wording of the unknown-key error. A new node key needs its own branch in
// Reader::node as well as a word here.
constexpr std::string_view nodeKeys =
    "name, active, position, size, rotation, anchor, bleed, mirror, template, children and the elements text, image, rawImage, button, "
    "toggle, slider, input, audio";

// Quotes the offending value on one line for an error message. Invalid UTF-8 is replaced, as dump
// would otherwise throw its own exception instead of the LayoutError being written. Text over 40
// bytes keeps its first 37 plus three dots, so the result never exceeds 40.
std::string describe(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// Reads one checked value after another; the first problem throws with the file and place.
class Reader {
public:
    // Keeps a reference to the source name, not a copy, so the string must outlive the Reader.
    explicit Reader(const std::string& source) : source_(source) {}

    // An empty `where` means the problem belongs to the file as a whole, and the node part is left
    // out of the message. Being noreturn, it lets the checks below end in fail without a return
    // after it.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw LayoutError(source_ + ": " + (where.empty() ? "" : "node '" + where + "': ") + what);
    }

    // Refuses a misspelt key instead of silently ignoring it, and lists the accepted ones. The
    // value must already be known to be an object, so callers run object() first.
    void onlyKeys(const Json& object, std::initializer_list<std::string_view> keys, const std::string& where,
                  const std::string& element) const {
        for (const auto& [key, value] : object.items()) {
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
            std::string known;
            for (auto k : keys) known += (known.empty() ? "" : ", ") + std::string(k);
            fail(where, element + ": unknown key '" + key + "' (" + element + " has " + known + ")");
        }
    }

    // Returns the very value it was given, so a call can be wrapped directly in onlyKeys.
    const Json& object(const Json& value, const std::string& where, const std::string& what) const {
        if (!value.is_object()) fail(where, what + ": expected an object {...}, got " + describe(value));
        return value;
    }

    std::string string(const Json& value, const std::string& where, const std::string& what) const {
        if (!value.is_string()) fail(where, what + ": expected a string, got " + describe(value));
        return value.get<std::string>();
    }

    bool boolean(const Json& value, const std::string& where, const std::string& what) const {
        if (!value.is_boolean()) fail(where, what + ": expected true or false, got " + describe(value));
        return value.get<bool>();
    }

    float number(const Json& value, const std::string& where, const std::string& what) const {
        if (!value.is_number()) fail(where, what + ": expected a number, got " + describe(value));
        return static_cast<float>(value.get<double>());
    }

    // Both limits are included: with 0 to 1, the values 0 and 1 pass and 1.01 is refused.
    float numberIn(const Json& value, float min, float max, const std::string& where, const std::string& what) const {
        const float v = number(value, where, what);
        if (v < min || v > max) {
            std::ostringstream range;
            range << what << ": expected a number from " << min << " to " << max << ", got " << describe(value);
            fail(where, range.str());
        }
        return v;
    }

    // Numbers written with a fraction are refused even when whole, so 24 passes and 24.0 does not.
    // The range is tested as long long before narrowing to int. An unsigned value too big for long
    // long turns negative in the conversion and fails the same test.
    int wholeNumber(const Json& value, const std::string& where, const std::string& what) const {
        if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 100000)
            fail(where, what + ": expected a whole number from 0 to 100000, got " + describe(value));
        return static_cast<int>(value.get<long long>());
    }

    // Reads an array of exactly two numbers as x and y. `shape` is the caller's wording of what
    // was expected, and nonNegative both tightens the check and adds " >= 0" to that wording.
    Vec2 pair(const Json& value, bool nonNegative, const std::string& where, const std::string& what,
              const char* shape) const {
        const bool ok = value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number() &&
                        (!nonNegative || (value[0].get<double>() >= 0 && value[1].get<double>() >= 0));
        if (!ok)
            fail(where, what + ": expected " + shape + (nonNegative ? " >= 0" : " numbers") + ", got " +
                            describe(value));
        return {static_cast<float>(value[0].get<double>()), static_cast<float>(value[1].get<double>())};
    }

    Color color(const Json& value, const std::string& where, const std::string& what) const {
        // A value that is not a string becomes empty text, which fails the shape check below and
        // gets the same error as a malformed colour.
        const std::string text = value.is_string() ? value.get<std::string>() : std::string();
        const bool shape = (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
                           std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        if (!shape) fail(where, what + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describe(value));
        // Two hex digits make one channel from 0 to 1. In "#ff8000" the pairs at 1, 3 and 5 are
        // 255, 128 and 0, giving 1, about 0.502 and 0, with alpha 1 because there is no fourth
        // pair. The shape check has already ensured that stoi sees hex digits only.
        const auto channel = [&](std::size_t at) {
            return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f;
        };
        return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
    }

    template <typename E, std::size_t N>
    E choice(const Json& value, const std::array<std::pair<std::string_view, E>, N>& options,
             const std::string& where, const std::string& what) const {
        // Matching is exact, including case. A value that is not a string skips the search and
        // ends in the same error, which lists the words in table order.
        if (value.is_string())
            for (const auto& [word, e] : options)
                if (value.get<std::string>() == word) return e;
        std::string words;
        for (const auto& [word, e] : options) words += (words.empty() ? "\"" : ", \"") + std::string(word) + "\"";
        fail(where, what + ": expected one of " + words + ", got " + describe(value));
    }

    NodePlan node(const Json& value, const std::string& parentPath, std::size_t index) const;

private:
    Anchor anchor(const Json& value, const std::string& where) const;
    Text text(const Json& value, const std::string& where) const;
    Image image(const Json& value, const std::string& where) const;
    Slider slider(const Json& value, const std::string& where) const;
    void names(const std::vector<NodePlan>& nodes, const std::string& where) const;

    const std::string& source_;
};

// Like the other element readers, it starts from a default-constructed element and overwrites just
// the fields the file gives, so an absent key keeps the default set in the element's type.
Text Reader::text(const Json& value, const std::string& where) const {
    object(value, where, "text");
    onlyKeys(value, {"text", "fontSize", "color", "align", "bold", "rightToLeft", "font", "raycastTarget"}, where, "text");
    Text t;
    if (value.contains("text")) t.text = string(value["text"], where, "text.text");
    if (value.contains("fontSize")) t.fontSize = wholeNumber(value["fontSize"], where, "text.fontSize");
    if (value.contains("color")) t.color = color(value["color"], where, "text.color");
    if (value.contains("align")) {
        constexpr std::array<std::pair<std::string_view, TextAlign>, 3> aligns{
            {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}}};
        t.align = choice(value["align"], aligns, where, "text.align");
    }
    if (value.contains("bold")) t.bold = boolean(value["bold"], where, "text.bold");
    if (value.contains("rightToLeft")) t.rightToLeft = boolean(value["rightToLeft"], where, "text.rightToLeft");
    if (value.contains("font")) t.font = string(value["font"], where, "text.font");
    if (value.contains("raycastTarget")) t.raycastTarget = boolean(value["raycastTarget"], where, "text.raycastTarget");
    return t;
}

// A word for the common pins, or [x, y] with a word for each axis.
Anchor Reader::anchor(const Json& value, const std::string& where) const {
    // Each pair holds the horizontal pin, then the vertical one. "top" is therefore centred across
    // and at the start going down, while "fill" stretches both ways.
    constexpr std::array<std::pair<std::string_view, Anchor>, 10> words{{
        {"center", {Pin::Center, Pin::Center}},  {"top", {Pin::Center, Pin::Start}},
        {"bottom", {Pin::Center, Pin::End}},     {"left", {Pin::Start, Pin::Center}},
        {"right", {Pin::End, Pin::Center}},      {"topLeft", {Pin::Start, Pin::Start}},
        {"topRight", {Pin::End, Pin::Start}},    {"bottomLeft", {Pin::Start, Pin::End}},
        {"bottomRight", {Pin::End, Pin::End}},   {"fill", {Pin::Stretch, Pin::Stretch}},
    }};
    // Anything but an array goes to the word table, so a number or an object is reported there
    // with the list of words.
    if (!value.is_array()) return choice(value, words, where, "anchor");
    if (value.size() != 2) fail(where, "anchor: expected a word or [x, y], got " + describe(value));
    constexpr std::array<std::pair<std::string_view, Pin>, 4> xs{
        {{"left", Pin::Start}, {"center", Pin::Center}, {"right", Pin::End}, {"stretch", Pin::Stretch}}};
    constexpr std::array<std::pair<std::string_view, Pin>, 4> ys{
        {{"top", Pin::Start}, {"center", Pin::Center}, {"bottom", Pin::End}, {"stretch", Pin::Stretch}}};
    // The axes have separate tables, so a word for the wrong axis is refused: ["stretch", "top"]
    // spans the width at the top edge, but ["top", "stretch"] fails at anchor[0].
    return {choice(value[0], xs, where, "anchor[0]"), choice(value[1], ys, where, "anchor[1]")};
}

Image Reader::image(const Json& value, const std::string& where) const {
    object(value, where, "image");
    onlyKeys(value, {"sprite", "color", "fill", "fillMethod", "preserveAspect", "raycastTarget"}, where, "image");
    Image i;
    if (value.contains("sprite")) i.sprite = string(value["sprite"], where, "image.sprite");
    if (value.contains("color")) i.color = color(value["color"], where, "image.color");
    // The file says "fill" where the component has fillAmount; the error uses the file's word.
    if (value.contains("fill")) i.fillAmount = numberIn(value["fill"], 0, 1, where, "image.fill");
    if (value.contains("fillMethod")) {
        constexpr std::array<std::pair<std::string_view, FillMethod>, 3> methods{
            {{"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial}}};
        i.fillMethod = choice(value["fillMethod"], methods, where, "image.fillMethod");
    }
    if (value.contains("preserveAspect"))
        i.preserveAspect = boolean(value["preserveAspect"], where, "image.preserveAspect");
    if (value.contains("raycastTarget")) i.raycastTarget = boolean(value["raycastTarget"], where, "image.raycastTarget");
    return i;
}

Slider Reader::slider(const Json& value, const std::string& where) const {
    object(value, where, "slider");
    onlyKeys(value, {"min", "max", "value", "wholeNumbers", "vertical", "interactable"}, where, "slider");
    Slider s;
    // The limits are read into locals first, because the order check and the check on "value" both
    // need the two of them, whichever the file gives. With only "min": 2, max stays 1 and the
    // layout is refused.
    const float min = value.contains("min") ? number(value["min"], where, "slider.min") : 0.0f;
    const float max = value.contains("max") ? number(value["max"], where, "slider.max") : 1.0f;
    if (min > max) fail(where, "slider: min is above max");
    if (value.contains("wholeNumbers")) s.wholeNumbers = boolean(value["wholeNumbers"], where, "slider.wholeNumbers");
    if (value.contains("vertical")) s.vertical = boolean(value["vertical"], where, "slider.vertical");
    if (value.contains("interactable")) s.interactable = boolean(value["interactable"], where, "slider.interactable");
    s.setRange(min, max);
    // A given value must lie within the limits and is refused rather than clamped: with min 10 and
    // max 20, 25 is an error. Without one the slider starts at min, here 10.
    s.setValueWithoutNotify(value.contains("value") ? numberIn(value["value"], min, max, where, "slider.value") : min);
    return s;
}

// Checks one node object and, by recursion, everything below it. The path grows with each level,
// so an error deep in the tree names every ancestor.
NodePlan Reader::node(const Json& value, const std::string& parentPath, std::size_t index) const {
    // Until the name is known, the node is identified by its position from 0: the third child of
    // "Table" is reported as "Table/[2]", and a root has no parent part.
    const std::string unnamed = (parentPath.empty() ? "" : parentPath + "/") + "[" + std::to_string(index) + "]";
    if (!value.is_object()) fail(unnamed, "expected a node object {...}, got " + describe(value));
    if (!value.contains("name")) fail(unnamed, "has no \"name\"");
    NodePlan plan;
    plan.name = string(value["name"], unnamed, "name");
    // A '/' separates the names in a path, so a name containing one could not be told from two
    // levels.
    if (plan.name.empty() || plan.name.find('/') != std::string::npos)
        fail(unnamed, "name: expected a non-empty name without '/', got " + describe(value["name"]));
    const std::string where = (parentPath.empty() ? "" : parentPath + "/") + plan.name;

    // Goes through the keys the file has, in any order, so that an unknown one is caught by the
    // last branch. Each branch may rely only on its own value, not on what other keys have already
    // put in the plan.
    for (const auto& [key, v] : value.items()) {
        if (key == "name") continue;
        if (key == "active") plan.active = boolean(v, where, "active");
        else if (key == "position") plan.position = pair(v, false, where, "position", "[x, y]");
        else if (key == "size") plan.size = pair(v, true, where, "size", "[w, h] with w, h");
        else if (key == "rotation") plan.rotation = number(v, where, "rotation");
        else if (key == "anchor") plan.anchor = anchor(v, where);
        else if (key == "bleed") plan.bleed = boolean(v, where, "bleed");
        else if (key == "mirror") plan.mirror = boolean(v, where, "mirror");
        else if (key == "template") {
            // "active" may come before or after "template", so it is looked up in the object
            // itself rather than in the plan. An explicit "active": true contradicts a template;
            // "active": false is merely redundant.
            if (boolean(v, where, "template") && value.contains("active") && value["active"] == true)
                fail(where, "a template is always hidden: remove \"active\": true");
        } else if (key == "children") {
            // Only the type is checked here. The children are read after the loop, so faults in
            // this node's own keys are reported before theirs.
            if (!v.is_array()) fail(where, "children: expected an array [...], got " + describe(v));
        } else if (key == "text") plan.text.emplace(text(v, where));
        else if (key == "image") plan.image.emplace(image(v, where));
        else if (key == "rawImage") {
            onlyKeys(object(v, where, "rawImage"), {"raycastTarget"}, where, "rawImage");
            // The element exists as soon as its key does: an empty object {} gives one with
            // default settings. The other elements follow the same rule.
            plan.rawImage.emplace();
            if (v.contains("raycastTarget"))
                plan.rawImage->raycastTarget = boolean(v["raycastTarget"], where, "rawImage.raycastTarget");
        } else if (key == "button") {
            onlyKeys(object(v, where, "button"), {"interactable"}, where, "button");
            plan.button.emplace();
            if (v.contains("interactable")) plan.button->interactable = boolean(v["interactable"], where, "button.interactable");
        } else if (key == "toggle") {
            onlyKeys(object(v, where, "toggle"), {"isOn", "interactable"}, where, "toggle");
            plan.toggle.emplace();
            // Sets the starting state without notifying, as this is the initial value and not a
            // change made by the player.
            if (v.contains("isOn")) plan.toggle->setIsOnWithoutNotify(boolean(v["isOn"], where, "toggle.isOn"));
            if (v.contains("interactable")) plan.toggle->interactable = boolean(v["interactable"], where, "toggle.interactable");
        } else if (key == "slider") plan.slider.emplace(slider(v, where));
        else if (key == "input") {
            onlyKeys(object(v, where, "input"), {"placeholder", "text", "interactable"}, where, "input");
            plan.input.emplace();
            if (v.contains("placeholder")) plan.input->placeholder = string(v["placeholder"], where, "input.placeholder");
            if (v.contains("text")) plan.input->text = string(v["text"], where, "input.text");
            if (v.contains("interactable")) plan.input->interactable = boolean(v["interactable"], where, "input.interactable");
        } else if (key == "audio") {
            onlyKeys(object(v, where, "audio"), {"clip", "volume", "loop"}, where, "audio");
            plan.audio.emplace();
            if (v.contains("clip")) plan.audio->clip = string(v["clip"], where, "audio.clip");
            if (v.contains("volume")) plan.audio->volume = numberIn(v["volume"], 0, 1, where, "audio.volume");
            if (v.contains("loop")) plan.audio->loop = boolean(v["loop"], where, "audio.loop");
        } else {
            fail(where, "unknown key '" + key + "' (a node has " + std::string(nodeKeys) + ")");
        }
    }
    // A template starts hidden even though plan.active defaults to true. "template": false changes
    // nothing.
    if (value.contains("template") && value["template"] == true) plan.active = false;
    if (value.contains("children")) {
        const Json& children = value["children"];
        // Children keep their file order, which build later uses for adding them.
        for (std::size_t i = 0; i < children.size(); ++i) plan.children.push_back(node(children[i], where, i));
        // Checked once all the children are read, since the names come from their finished plans.
        // Each level is checked alone, so the same name may recur under different parents.
        names(plan.children, where);
    }
    return plan;
}

// Wiring finds elements by path, so two siblings of one name would hide one of them.
void Reader::names(const std::vector<NodePlan>& nodes, const std::string& where) const {
    std::set<std::string> seen;
    for (const auto& n : nodes)
        if (!seen.insert(n.name).second)
            fail(where, "two children are named '" + n.name + "'");
}

// Copies a checked plan into an existing node and then recurses into newly added children. It does
// no validation of its own and relies on Reader for that. A field added to NodePlan takes effect
// only once it is copied here.
void build(const NodePlan& plan, Node& node) {
    node.position = plan.position;
    node.size = plan.size;
    node.rotation = plan.rotation;
    node.anchor = plan.anchor;
    node.bleed = plan.bleed;
    node.mirror = plan.mirror;
    if (!plan.active) node.setActive(false);  // before any component, so none wakes up in a hidden node
    // The order of these calls is the drawing order promised in NodePlan. The components are
    // copies, so the plan itself stays unchanged.
    if (plan.image) node.add<Image>(*plan.image);
    if (plan.rawImage) node.add<RawImage>(*plan.rawImage);
    if (plan.text) node.add<Text>(*plan.text);
    if (plan.button) node.add<Button>(*plan.button);
    if (plan.toggle) node.add<Toggle>(*plan.toggle);
    if (plan.slider) node.add<Slider>(*plan.slider);
    if (plan.input) node.add<InputField>(*plan.input);
    if (plan.audio) node.add<AudioSource>(*plan.audio);
    // Children come last, when this node already has its geometry, active state and components.
    for (const auto& child : plan.children) build(child, node.addChild(child.name));
}

std::string withoutPrefix(std::string message) {
    // "[json.exception.parse_error.101] parse error at line 3, ..." reads better without the tag.
    if (!message.empty() && message.front() == '[')
        if (auto end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
    return message;
}

}  // namespace

LayoutInfo loadLayoutText(Scene& scene, std::string_view text, const std::string& source) {
    Json json;
    try {
        json = Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::exception& e) {  // a syntax error, or a number out of range such as 1e999
        throw LayoutError(source + ": not valid JSON: " + withoutPrefix(e.what()));
    }
    const Reader reader(source);
    // The type check comes before the key checks, which expect an object. An empty place is passed
    // because no node is involved yet.
    if (!json.is_object()) reader.fail({}, "expected {\"scene\": ..., \"nodes\": [...]}, got " + describe(json));
    reader.onlyKeys(json, {"scene", "canvas", "nodes"}, {}, "the layout");
    LayoutInfo info;
    if (!json.contains("scene")) reader.fail({}, "has no \"scene\"");
    info.scene = reader.string(json["scene"], {}, "scene");
    if (json.contains("canvas")) {
        info.canvas = reader.pair(json["canvas"], true, {}, "canvas", "[w, h] with w, h");
        // pair accepts zero, which suits a node's size but not a canvas: [0, 1080] passes there
        // and is refused here. With no "canvas" key the default from LayoutInfo stays.
        if (info.canvas.x <= 0 || info.canvas.y <= 0) reader.fail({}, "canvas: expected a width and height above 0");
    }
    if (!json.contains("nodes") || !json["nodes"].is_array()) reader.fail({}, "expected \"nodes\": [...]");

    std::vector<NodePlan> roots;
    const Json& nodes = json["nodes"];
    // Every root is read in full before any is built, so a fault in the last one still leaves the
    // scene as it was.
    for (std::size_t i = 0; i < nodes.size(); ++i) roots.push_back(reader.node(nodes[i], {}, i));
    std::set<std::string> names;
    for (const auto& existing : scene.roots())
        if (!existing->destroyed()) names.insert(existing->name());
    for (const auto& plan : roots)
        if (!names.insert(plan.name).second)
            reader.fail({}, "two root nodes of scene '" + scene.name() + "' are named '" + plan.name + "'");

    // The scene changes from here on. The checks that raise LayoutError are all behind, and
    // info.roots fills in file order.
    for (const auto& plan : roots) {
        Node& root = scene.createRoot(plan.name);
        build(plan, root);
        info.roots.push_back(&root);
    }
    return info;
}

// Both ways of failing to read the file become a LayoutError, so callers handle one exception type
// for a bad path and for bad content. The path also serves as the source name in errors from the
// text.
LayoutInfo loadLayout(Scene& scene, const std::filesystem::path& file) {
    std::string text;
    const FileRead read = readFileText(file, text);
    if (read == FileRead::CannotOpen) throw LayoutError(file.string() + ": cannot open the layout file");
    if (read == FileRead::CannotRead) throw LayoutError(file.string() + ": cannot read the layout file");
    return loadLayoutText(scene, text, file.string());
}

}  // namespace engine
