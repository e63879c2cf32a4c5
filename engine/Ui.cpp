/*
 * Slider changes pass through one clamp, and listeners hear only of a value that differs
 * afterwards.
 */
#include "Ui.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Slider::setRange(float min, float max) {
    min_ = min;
    max_ = std::max(min, max);
    // A value of 5 becomes 3 under range 0 to 3.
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
    onValueChanged.raise(value_);
}

}  // namespace engine
