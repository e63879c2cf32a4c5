// Fields that count their own changes: a new value moves the engine's change count, the value
// it holds already does not, and a copy of an element is its own owner.

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The cases run in order on the same elements, so each first change must differ from what the
// earlier cases left, or the count would not move.
TEST(Watched, ANewValueCountsAsAChangeAndTheSameValueDoesNot) {
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    engine::Scene& scene = e.longLivedScene();
    engine::Node& node = scene.createRoot("Label");
    auto& label = node.add<engine::Text>();
    auto& picture = node.add<engine::Image>();
    auto& raw = node.add<engine::RawImage>();
    auto& toggle = node.add<engine::Toggle>();
    auto& slider = node.add<engine::Slider>();
    struct Case {
        const char* what;
        std::function<void()> change;
        // Goes by another route where there is one: a std::string instead of a literal, or the
        // notifying setter after the silent one. What counts is the value, not how it is set.
        std::function<void()> again;  // the same value once more
    };
    const auto texture = std::make_shared<engine::Texture>();
    const Case cases[] = {
        {"text", [&] { label.text = "one"; }, [&] { label.text = std::string("one"); }},
        {"colour", [&] { label.color = {1, 0, 0, 1}; }, [&] { label.color = {1, 0, 0, 1}; }},
        {"fill", [&] { picture.fillAmount = 0.5f; }, [&] { picture.fillAmount = 0.5f; }},
        {"fill by steps", [&] { picture.fillAmount += 0.25f; }, [&] { picture.fillAmount += 0.0f; }},
        {"texture", [&] { raw.texture = texture; }, [&] { raw.texture = texture; }},
        {"position", [&] { node.position = {3, 4}; }, [&] { node.position = {3, 4}; }},
        {"size", [&] { node.size = {30, 40}; }, [&] { node.size = {30, 40}; }},
        {"switch", [&] { toggle.setIsOnWithoutNotify(true); }, [&] { toggle.setIsOn(true); }},
        {"slider", [&] { slider.setValueWithoutNotify(0.5f); }, [&] { slider.setValue(0.5f); }},
        {"slider range", [&] { slider.setRange(0, 4); }, [&] { slider.setRange(0, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is read again after the change, so the second check sees only what the repeat
        // did.
        const auto before = e.changeRevision();
        c.change();
        EXPECT_GT(e.changeRevision(), before);
        const auto after = e.changeRevision();
        c.again();
        EXPECT_EQ(e.changeRevision(), after);
    }
    EXPECT_EQ(label.text, "one");
    // 0.5 from the "fill" case plus 0.25 from "fill by steps"; adding 0.0 left it alone.
    EXPECT_EQ(picture.fillAmount, 0.75f);
    EXPECT_EQ(raw.texture->width, 0) << "reads go through to the texture";
}

// Writing to a clone must neither move the engine's count nor reach the element it was cloned
// from.
TEST(Watched, AnElementsCopyIsItsOwnOwner) {
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    engine::Node& node = e.longLivedScene().createRoot("Label");
    auto& label = node.add<engine::Text>();
    label.text = "original";
    const auto copy = label.clone();  // not attached: its changes are nobody's yet
    // The cast holds because the clone was made from a Text; clone() hands it back as a more
    // general type.
    auto& text = static_cast<engine::Text&>(*copy);
    const auto before = e.changeRevision();
    text.text = "copy";
    EXPECT_EQ(e.changeRevision(), before);
    EXPECT_EQ(label.text, "original");
}

}  // namespace
