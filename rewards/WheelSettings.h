#pragma once
// The lucky wheel's spin.

#include "engine/SettingsFields.h"

struct WheelSettings {
    double baseSpeed = 20;     // start speed, degrees per frame
    int fullSpinsAmount = 5;   // whole turns before the prize
    bool operator==(const WheelSettings&) const = default;

    static constexpr auto fields() {
        using namespace engine::settings;
        using S = WheelSettings;
        return std::tuple{field("baseSpeed", &S::baseSpeed, Check::positive),
                          field("fullSpinsAmount", &S::fullSpinsAmount, Check::nonNegative)};
    }
};
