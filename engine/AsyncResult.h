#pragma once
// The result of work done elsewhere (often on another thread), awaitable from a routine:
//     auto answer = co_await client.rpc(...);
// The producer calls complete() or fail() once, from any thread; the awaiting routine
// resumes on the main thread at its next step after that.

#include "Routine.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace engine {

struct Unit {};

template <typename T = Unit>
class AsyncResult {
    struct State {
        std::mutex mutex;
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        std::function<void()> wake;
    };

public:
    // `wake` is called, on the producer's thread, when the result arrives.
    AsyncResult() : state_(std::make_shared<State>()) {}
    explicit AsyncResult(std::function<void()> wake) : state_(std::make_shared<State>()) {
        state_->wake = std::move(wake);
    }

    static AsyncResult ready(T value) {
        AsyncResult r;
        r.complete(std::move(value));
        return r;
    }
    static AsyncResult failed(std::exception_ptr error) {
        AsyncResult r;
        r.fail(std::move(error));
        return r;
    }

    void complete(T value) const {
        std::function<void()> wake;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->done) return;
            state_->value = std::move(value);
            state_->done = true;
            wake = state_->wake;
        }
        if (wake) wake();
    }
    void fail(std::exception_ptr error) const {
        std::function<void()> wake;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->done) return;
            state_->error = std::move(error);
            state_->done = true;
            wake = state_->wake;
        }
        if (wake) wake();
    }

    [[nodiscard]] bool isDone() const {
        std::lock_guard lock(state_->mutex);
        return state_->done;
    }

    // The value, or the error raised. Only once isDone().
    T get() const {
        std::lock_guard lock(state_->mutex);
        if (!state_->done) throw std::logic_error("AsyncResult::get before the result arrived");
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    bool await_ready() const { return isDone(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().ready = [s = state_](const FrameTime&) {
            std::lock_guard lock(s->mutex);
            return s->done;
        };
    }
    T await_resume() const { return get(); }

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
