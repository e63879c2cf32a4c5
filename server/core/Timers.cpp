/*
 * Runs a callback once after a delay, on an Asio steady timer. The Timer handle and the waiting
 * handler share one State, so the handler may still run after the handle is gone and then finds
 * pending false.
 */
#include "server/core/Timers.h"

#include "server/core/detail/EventLoopImpl.h"

#include <boost/asio/steady_timer.hpp>

namespace server {

struct Timer::State {
    explicit State(boost::asio::io_context& io) : timer(io) {}
    boost::asio::steady_timer timer;
    std::function<void()> callback;
    bool pending = true;
};

Timer::~Timer() { cancel(); }

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        // Dropping state_ alone would not stop the old wait, since its handler holds a reference
        // too.
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

void Timer::cancel() {
    if (!state_) return;
    // Asio cannot call back a handler already queued as expired; this flag is what stops that one.
    state_->pending = false;
    state_->callback = nullptr;
    state_->timer.cancel();
    state_.reset();
}

bool Timer::pending() const { return state_ && state_->pending; }

Timer Timers::afterGame(double gameSeconds, std::function<void()> callback) {
    return afterReal(clock_.realDuration(gameSeconds), std::move(callback));
}

Timer Timers::afterReal(std::chrono::nanoseconds delay, std::function<void()> callback) {
    auto state = std::make_shared<Timer::State>(loop_.impl().io);
    state->callback = std::move(callback);
    state->timer.expires_after(delay);
    state->timer.async_wait([state](const boost::system::error_code& ec) {
        if (ec || !state->pending) return;
        state->pending = false;
        // Moved out first, because the callback may cancel or destroy its own Timer, which clears
        // state->callback while it would be running.
        auto run = std::move(state->callback);
        state->callback = nullptr;
        if (run) run();
    });
    return Timer(std::move(state));
}

}  // namespace server
