#include "SliderButton.h"

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "table/NumberText.h"

void SliderButton::bindControls() {
    // Once per element: the references may be set after the component was added.
    if (references.slider && references.slider != boundSlider_) {
        boundSlider_ = references.slider;
        boundSlider_->onValueChanged.subscribe(this, guard([this](float v) { onSliderValueChanged(v); }));
    }
    if (references.confirmButton && references.confirmButton != boundButton_) {
        boundButton_ = references.confirmButton;
        boundButton_->onClick.subscribe(this, guard([this] { confirm(); }));
    }
}

void SliderButton::init(float minAmount, float maxAmount, Callback newCallback) {
    callback = std::move(newCallback);
    if (auto* s = references.slider) {
        // Opening the slider is not a choice: keep the upper bound on the label.
        initialising_ = true;
        s->setRange(minAmount / settings.step, maxAmount / settings.step);
        s->setValueWithoutNotify(minAmount / settings.step);
        initialising_ = false;
    }
    if (references.minAmountText) references.minAmountText->text = table::generalNumber(minAmount);
    if (references.maxAmountText) references.maxAmountText->text = table::generalNumber(maxAmount);
    node().setActive(true);
}

void SliderButton::onSliderValueChanged(float value) {
    if (initialising_) return;
    engine().log().info(table::generalNumber(value));
    if (references.maxAmountText) references.maxAmountText->text = table::generalNumber(settings.step * value);
}

void SliderButton::confirm() {
    if (callback && references.slider) {
        // Whole coins, never rounded up. The product stays in float so that a position such as
        // 12.7 gives exactly 1270.
        const float amount = settings.step * references.slider->value();
        callback(table::truncateToInt(amount));
    }
    node().setActive(false);
}
