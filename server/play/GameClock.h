#pragma once
// The tables' clock: game milliseconds since the server started, running --time-scale times
// faster than real time. Monotonic, so a change of the wall clock never fires a turn early.

#include "server/game/GameTypes.h"

#include <chrono>

namespace server {

class GameClock {
public:
    explicit GameClock(double timeScale) : scale_(timeScale), origin_(std::chrono::steady_clock::now()) {}

    [[nodiscard]] game::GameTime now() const;
    // Real time from now until game time `at`; zero when it has passed.
    [[nodiscard]] std::chrono::nanoseconds realUntil(game::GameTime at) const;

private:
    double scale_;
    std::chrono::steady_clock::time_point origin_;
};

}  // namespace server
