#pragma once
// What the rewards remember per user between calls.

#include <cstdint>

namespace server::game {

struct RewardState {
    // Countdown series: claims made since the series (re)started, 0..5.
    int countdownClaims = 0;
    // When the next countdown claim becomes possible, in the rewards clock's milliseconds.
    std::int64_t countdownReadyAt = 0;
    // Daily series: the day granted last (1..7), and its UTC day number (days since 1970-01-01),
    // -1 before the first grant.
    int dailyDay = 0;
    std::int64_t dailyLastDay = -1;

    friend bool operator==(const RewardState&, const RewardState&) = default;
};

}  // namespace server::game
