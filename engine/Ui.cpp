/*
 * Slider values are clamped before they are stored, and one that comes out unchanged tells nobody.
 */
#include "Ui.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::setRange(float min, float max) {
    if (min != min_ || std::max(min, max) != max_) valueChanged();
    min_ = min;
    // std::clamp needs min <= max, so setRange(5, 3) gives 5 to 5.
    max_ = std::max(min, max);
    // Listeners hear of it when the new range moves the value.
    setValue(value_);
}

float Slider::clamp(float v) const {
    v = std::clamp(v, min_, max_);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    const float clamped = clamp(v);
    if (clamped == value_) return;
    value_ = clamped;
    valueChanged();
    // Raised last, so listeners already read the new value().
    onValueChanged.raise(value_);
}

void Slider::setValueWithoutNotify(float v) {
    const float clamped = clamp(v);
    if (clamped == value_) return;
    value_ = clamped;
    valueChanged();
}

}  // namespace engine
