#pragma once
// One-shot timers on the event loop, in game seconds (scaled by the clock) or in real time.
// A Timer cancels itself when destroyed, so an owner that goes away takes its pending work with
// it. Create, cancel and destroy timers on the loop's thread only.

#include "server/core/EventLoop.h"
#include "server/core/ServerClock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace server {

class Timer {
public:
    struct State;

    Timer() = default;
    explicit Timer(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~Timer();
    Timer(Timer&&) noexcept = default;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void cancel();
    // True from creation until the callback has run or the timer was cancelled.
    [[nodiscard]] bool pending() const;

private:
    std::shared_ptr<State> state_;
};

class Timers {
public:
    Timers(EventLoop& loop, const ServerClock& clock) : loop_(loop), clock_(clock) {}

    [[nodiscard]] Timer afterGame(double gameSeconds, std::function<void()> callback);
    [[nodiscard]] Timer afterReal(std::chrono::nanoseconds delay, std::function<void()> callback);

private:
    EventLoop& loop_;
    const ServerClock& clock_;
};

}  // namespace server
