#pragma once
// The lucky wheel: its spin, and its picture and sounds.

#include "engine/SettingsFields.h"

#include <string>

struct WheelSettings {
    double baseSpeed = 20;     // start speed, degrees per frame
    int fullSpinsAmount = 5;   // whole turns before the prize
    double answerTimeout = 20; // seconds the panel waits for the backend's answers
    bool operator==(const WheelSettings&) const = default;

    static constexpr auto fields() {
        using namespace engine::settings;
        using S = WheelSettings;
        return std::tuple{field("baseSpeed", &S::baseSpeed, Check::positive),
                          field("fullSpinsAmount", &S::fullSpinsAmount, Check::nonNegative),
                          field("answerTimeout", &S::answerTimeout, Check::positive)};
    }
};

// The wheel's picture and sounds, relative to the assets' root.
struct WheelAssets {
    std::string wheelIcon = "marks/Coin.svg";
    std::string spinningLoop = "sounds/deal.wav";  // a card flick, looped: the pegs ticking
    std::string victory = "sounds/win.wav";
    bool operator==(const WheelAssets&) const = default;

    // Placed with the other sounds; the icon sits with the other pictures.
    static constexpr auto fields() {
        using namespace engine::settings;
        using S = WheelAssets;
        return std::tuple{field("wheelIcon", &S::wheelIcon, Check::nonEmpty).in("assets.pictures"),
                          field("spinningLoop", &S::spinningLoop, Check::nonEmpty),
                          field("victory", &S::victory, Check::nonEmpty)};
    }
};
