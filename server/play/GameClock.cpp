#include "server/play/GameClock.h"

#include <cmath>

namespace server {

game::GameTime GameClock::now() const {
    const std::chrono::duration<double, std::milli> real = std::chrono::steady_clock::now() - origin_;
    return game::GameTime(static_cast<game::GameTime::rep>(std::floor(real.count() * scale_)));
}

std::chrono::nanoseconds GameClock::realUntil(game::GameTime at) const {
    const auto left = at - now();
    if (left.count() <= 0) return std::chrono::nanoseconds(0);
    // Rounded up, so that the game time has surely reached `at` when the wait is over.
    const double nanos = std::ceil(static_cast<double>(left.count()) * 1e6 / scale_);
    return std::chrono::nanoseconds(static_cast<std::chrono::nanoseconds::rep>(nanos));
}

}  // namespace server
