#pragma once
// The 2D interface elements as plain state. A front end draws them and feeds input back through
// click(), setIsOn(), setValue() and submit(); the headless engine leaves them as they are, so tests
// read and drive the same state.

#include "Component.h"
#include "Event.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    Color color;
    int fontSize = 0;   // 0: the front end's default
    bool rightToLeft = false;  // paragraph direction; the front end shapes and orders the script
    TextAlign align = TextAlign::Center;
    bool bold = false;
    std::string font;   // a font file's asset path or a family name; empty: the default font
    bool raycastTarget = true;  // takes presses (for the nearest button above it), so nothing under it gets them
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Text>(*this); }
    Text() = default;
    Text(const Text& o)
        : Component(), text(o.text), color(o.color), fontSize(o.fontSize), rightToLeft(o.rightToLeft), align(o.align),
          bold(o.bold), font(o.font), raycastTarget(o.raycastTarget) {}
};

// How a partial fill is cut: from the left, from the bottom, or clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Component {
public:
    std::string sprite;      // asset path or name; empty: a plain rectangle of `color`
    float fillAmount = 1;    // 0 to 1
    FillMethod fillMethod = FillMethod::Horizontal;
    Color color;             // multiplies the sprite
    bool preserveAspect = false;
    bool raycastTarget = true;  // as Text::raycastTarget
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }
    Image() = default;
    Image(const Image& o)
        : Component(), sprite(o.sprite), fillAmount(o.fillAmount), fillMethod(o.fillMethod), color(o.color),
          preserveAspect(o.preserveAspect), raycastTarget(o.raycastTarget) {}
};

// Raw RGBA pixels, for video frames and downloaded pictures.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Bumped by whoever rewrites the pixels of a shown texture in place (a camera's frames), so
    // that a front end knows to draw it again.
    std::uint64_t revision = 0;
};

class RawImage : public Component {
public:
    std::shared_ptr<const Texture> texture;
    bool raycastTarget = true;  // as Text::raycastTarget
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<RawImage>(*this); }
    RawImage() = default;
    RawImage(const RawImage& o) : Component(), texture(o.texture), raycastTarget(o.raycastTarget) {}
};

class Button : public Component {
public:
    bool interactable = true;
    Event<> onClick;
    // What a press does: nothing while the button cannot be pressed or is hidden.
    bool click() {
        if (!interactable || !isActive()) return false;
        onClick.raise();
        return true;
    }
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }
    Button() = default;
    Button(const Button& o) : Component(), interactable(o.interactable) {}
};

class Toggle : public Component {
public:
    bool interactable = true;
    Event<bool> onValueChanged;
    [[nodiscard]] bool isOn() const { return isOn_; }
    // Changes the state and tells the listeners when it changed.
    void setIsOn(bool on) {
        if (on == isOn_) return;
        isOn_ = on;
        onValueChanged.raise(on);
    }
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Toggle>(*this); }
    Toggle() = default;
    Toggle(const Toggle& o) : Component(), interactable(o.interactable), isOn_(o.isOn_) {}

private:
    bool isOn_ = false;
};

class Slider : public Component {
public:
    bool interactable = true;
    bool wholeNumbers = false;
    bool vertical = false;   // minimum at the bottom
    Event<float> onValueChanged;
    [[nodiscard]] float minValue() const { return min_; }
    [[nodiscard]] float maxValue() const { return max_; }
    [[nodiscard]] float value() const { return value_; }
    // The value is kept within [min, max] and rounded when wholeNumbers is set.
    void setRange(float min, float max);
    void setValue(float v);
    void setValueWithoutNotify(float v) { value_ = clamp(v); }
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Slider>(*this); }
    Slider() = default;
    Slider(const Slider& o)
        : Component(), interactable(o.interactable), wholeNumbers(o.wholeNumbers), vertical(o.vertical), min_(o.min_),
          max_(o.max_), value_(o.value_) {}

private:
    [[nodiscard]] float clamp(float v) const;
    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
};

// A one-line text input.
class InputField : public Component {
public:
    bool interactable = true;
    std::string text;
    std::string placeholder;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    void type(const std::string& newText) {
        text = newText;
        onValueChanged.raise(text);
    }
    void submit() { onEndEdit.raise(text); }
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<InputField>(*this); }
    InputField() = default;
    InputField(const InputField& o) : Component(), interactable(o.interactable), text(o.text), placeholder(o.placeholder) {}
};

}  // namespace engine
