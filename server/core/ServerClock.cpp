/*
 * Adds a shift that only grows to the system's wall clock, and turns game seconds into real ones
 * by dividing by a fixed scale. The shift moves now() and unixSeconds() but not realDuration(), so
 * stepping the clock makes no wait shorter.
 */
#include "server/core/ServerClock.h"

#include <cmath>
#include <ctime>
#include <stdexcept>

namespace server {

ServerClock::ServerClock(double timeScale) : timeScale_(timeScale) {
    // The negated comparison refuses NaN as well; realDuration() divides by this value.
    if (!(timeScale > 0.0) || !std::isfinite(timeScale)) throw std::invalid_argument("time scale must be a positive number");
}

std::chrono::system_clock::time_point ServerClock::now() const {
    return std::chrono::system_clock::now() + std::chrono::seconds(shiftSeconds_.load());
}

std::int64_t ServerClock::unixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(now().time_since_epoch()).count();
}

std::chrono::nanoseconds ServerClock::realDuration(double gameSeconds) const {
    // Zero, negative and NaN waits all come out as no wait.
    if (!(gameSeconds > 0.0)) return std::chrono::nanoseconds(0);
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(gameSeconds / timeScale_));
}

void ServerClock::shift(std::chrono::seconds by) {
    if (by.count() > 0) shiftSeconds_ += by.count();
}

std::string rfc3339(std::int64_t unixSeconds) {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    const auto n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(text, n);
}

}  // namespace server
