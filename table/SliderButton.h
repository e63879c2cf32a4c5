#pragma once
// One amount slider with its confirm button: the slider counts in units of `step` coins, and
// confirming hands the chosen whole amount to the callback. The slider is this component's node:
// shown by init, hidden by confirm.

#include "engine/Component.h"
#include "engine/SettingsFields.h"

#include <functional>

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

class SliderButton : public engine::Component {
public:
    using Callback = std::function<void(int)>;

    struct References {
        engine::Text* minAmountText = nullptr;  // the lower bound
        engine::Text* maxAmountText = nullptr;  // the upper bound, or the chosen amount
        engine::Slider* slider = nullptr;
        engine::Button* confirmButton = nullptr;
    };
    struct Settings {
        float step = 100;  // coins per slider unit
        bool operator==(const Settings&) const = default;
        static constexpr auto fields() {
            using namespace engine::settings;
            return std::tuple{field("sliderStep", &Settings::step, Check::positive)};
        }
    };
    References references;
    Settings settings;

    void init(float minAmount, float maxAmount, Callback callback);
    void onSliderValueChanged(float value);
    void confirm();

protected:
    void onEnable() override { bindControls(); }
    void start() override { bindControls(); }

private:
    void bindControls();

    Callback callback;
    engine::Slider* boundSlider_ = nullptr;
    engine::Button* boundButton_ = nullptr;
    bool initialising_ = false;
};
