#pragma once
// The server's notion of time. Wall time (token expiry, timestamps, calendar days) and the game
// clock's scale: with --time-scale 10 a game wait of 20 s lasts 2 real seconds.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace server {

class ServerClock {
public:
    explicit ServerClock(double timeScale = 1.0);

    [[nodiscard]] double timeScale() const { return timeScale_; }
    [[nodiscard]] std::chrono::system_clock::time_point now() const;
    [[nodiscard]] std::int64_t unixSeconds() const;
    // How long a game wait of `gameSeconds` lasts in real time.
    [[nodiscard]] std::chrono::nanoseconds realDuration(double gameSeconds) const;
    // Moves wall time forward (tests of day changes and expiry); never backwards.
    void shift(std::chrono::seconds by);

private:
    double timeScale_;
    std::atomic<std::int64_t> shiftSeconds_{0};
};

// "2024-05-01T12:30:00Z"
std::string rfc3339(std::int64_t unixSeconds);

}  // namespace server
