#pragma once
// The 2D interface elements as plain state. A front end draws them and feeds input back through
// click(), setIsOn(), setValue() and submit(); the headless engine leaves them as they are, so tests
// read and drive the same state.

#include "Component.h"
#include "Event.h"
#include "Watched.h"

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

// An element's field: assigning a new value tells the engine that there is something to draw.
template <typename T>
using Field = Watched<T, Component>;

class Text : public Component {
public:
    Field<std::string> text{this};
    Field<Color> color{this};
    Field<int> fontSize{this, 0};   // 0: the front end's default
    Field<bool> rightToLeft{this, false};  // paragraph direction; the front end shapes and orders the script
    Field<TextAlign> align{this, TextAlign::Center};
    Field<bool> bold{this, false};
    Field<std::string> font{this};   // a font file's asset path or a family name; empty: the default font
    Field<bool> raycastTarget{this, true};  // takes presses (for the nearest button above it), so nothing under it gets them
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Text>(*this); }
    Text() = default;
    Text(const Text& o)
        : Component(), text(this, o.text), color(this, o.color), fontSize(this, o.fontSize), rightToLeft(this, o.rightToLeft),
          align(this, o.align), bold(this, o.bold), font(this, o.font), raycastTarget(this, o.raycastTarget) {}
};

// How a partial fill is cut: from the left, from the bottom, or clockwise from the top.
enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Component {
public:
    Field<std::string> sprite{this};      // asset path or name; empty: a plain rectangle of `color`
    Field<float> fillAmount{this, 1};    // 0 to 1
    Field<FillMethod> fillMethod{this, FillMethod::Horizontal};
    Field<Color> color{this};             // multiplies the sprite
    Field<bool> preserveAspect{this, false};
    Field<bool> raycastTarget{this, true};  // as Text::raycastTarget
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }
    Image() = default;
    Image(const Image& o)
        : Component(), sprite(this, o.sprite), fillAmount(this, o.fillAmount), fillMethod(this, o.fillMethod),
          color(this, o.color), preserveAspect(this, o.preserveAspect), raycastTarget(this, o.raycastTarget) {}
};

// Raw RGBA pixels, for video frames and downloaded pictures.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Bumped by whoever rewrites the pixels of a shown texture in place (a camera's frames), so
    // that a front end knows to draw it again.
    std::uint64_t revision = 0;
    // Every alpha is 255 (a camera's picture): a front end need not draw what lies under it.
    bool opaque = false;
};

class RawImage : public Component {
public:
    Field<std::shared_ptr<const Texture>> texture{this};
    Field<bool> raycastTarget{this, true};  // as Text::raycastTarget
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<RawImage>(*this); }
    RawImage() = default;
    RawImage(const RawImage& o) : Component(), texture(this, o.texture), raycastTarget(this, o.raycastTarget) {}
};

class Button : public Component {
public:
    Field<bool> interactable{this, true};
    Event<> onClick;
    // What a press does: nothing while the button cannot be pressed or is hidden.
    bool click() {
        if (!interactable || !isActive()) return false;
        onClick.raise();
        return true;
    }
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Button>(*this); }
    Button() = default;
    Button(const Button& o) : Component(), interactable(this, o.interactable) {}
};

class Toggle : public Component {
public:
    Field<bool> interactable{this, true};
    Event<bool> onValueChanged;
    [[nodiscard]] bool isOn() const { return isOn_; }
    // Changes the state and tells the listeners when it changed.
    void setIsOn(bool on) {
        if (on == isOn_) return;
        isOn_ = on;
        valueChanged();
        onValueChanged.raise(on);
    }
    void setIsOnWithoutNotify(bool on) {
        if (on == isOn_) return;
        isOn_ = on;
        valueChanged();
    }
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Toggle>(*this); }
    Toggle() = default;
    Toggle(const Toggle& o) : Component(), interactable(this, o.interactable), isOn_(o.isOn_) {}

private:
    bool isOn_ = false;
};

class Slider : public Component {
public:
    Field<bool> interactable{this, true};
    Field<bool> wholeNumbers{this, false};
    Field<bool> vertical{this, false};   // minimum at the bottom
    Event<float> onValueChanged;
    [[nodiscard]] float minValue() const { return min_; }
    [[nodiscard]] float maxValue() const { return max_; }
    [[nodiscard]] float value() const { return value_; }
    // The value is kept within [min, max] and rounded when wholeNumbers is set.
    void setRange(float min, float max);
    void setValue(float v);
    void setValueWithoutNotify(float v);
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<Slider>(*this); }
    Slider() = default;
    Slider(const Slider& o)
        : Component(), interactable(this, o.interactable), wholeNumbers(this, o.wholeNumbers), vertical(this, o.vertical),
          min_(o.min_), max_(o.max_), value_(o.value_) {}

private:
    [[nodiscard]] float clamp(float v) const;
    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
};

// A one-line text input.
class InputField : public Component {
public:
    Field<bool> interactable{this, true};
    Field<std::string> text{this};
    Field<std::string> placeholder{this};
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    void type(const std::string& newText) {
        text = newText;
        onValueChanged.raise(text);
    }
    void submit() { onEndEdit.raise(text); }
    [[nodiscard]] std::unique_ptr<Component> clone() const override { return std::make_unique<InputField>(*this); }
    InputField() = default;
    InputField(const InputField& o)
        : Component(), interactable(this, o.interactable), text(this, o.text), placeholder(this, o.placeholder) {}
};

}  // namespace engine
