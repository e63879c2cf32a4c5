#pragma once
// Timed routines as C++20 coroutines. A routine runs its first step when it is started, then
// one more step each frame once what it waits for is ready:
//     co_await engine::seconds(6);     co_await engine::nextFrame();
//     co_await someAsyncResult;        co_await childRoutine();
// A routine belongs to the component that started it; destroying the Routine destroys its
// frame, so a routine whose owner is gone never resumes.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

// What a routine knows of the frame it runs in.
struct FrameTime {
    double time = 0;          // seconds since the engine started
    std::uint64_t frame = 0;  // frames run so far
};

class Routine {
public:
    struct promise_type {
        FrameTime now;                                  // set by whoever resumes the routine
        std::function<bool(const FrameTime&)> ready;    // what the routine waits for, if anything
        Routine* child = nullptr;                       // a routine this one waits on
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})), started_(other.started_) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
            started_ = other.started_;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Runs the routine as far as it can go at `now`. Returns true once it has ended
    // (normally or with an error, see error()).
    bool step(const FrameTime& now);

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    [[nodiscard]] bool done() const { return !handle_ || handle_.done(); }
    [[nodiscard]] std::exception_ptr error() const { return handle_ ? handle_.promise().error : nullptr; }

    // Awaiting a routine from another starts it at once; the caller resumes when it ends,
    // and an error that ended it is raised in the caller.
    auto operator co_await() && noexcept;

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
    bool started_ = false;
};

namespace detail {

struct ChildAwaiter {
    Routine child;
    bool await_ready() noexcept { return false; }
    bool await_suspend(Routine::Handle parent) noexcept {
        if (child.step(parent.promise().now)) return false;  // ended within its first step
        parent.promise().child = &child;
        return true;
    }
    void await_resume() {
        if (auto error = child.error()) std::rethrow_exception(error);
    }
};

}  // namespace detail

inline auto Routine::operator co_await() && noexcept { return detail::ChildAwaiter{std::move(*this)}; }

// Waits until at least `duration` seconds of engine time have passed.
struct seconds {
    double duration;
    explicit seconds(double d) : duration(d) {}
    bool await_ready() const noexcept { return duration <= 0; }
    void await_suspend(Routine::Handle h) const {
        const double until = h.promise().now.time + duration;
        h.promise().ready = [until](const FrameTime& t) { return t.time >= until; };
    }
    void await_resume() const noexcept {}
};

// Waits for the next frame.
struct nextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        const auto frame = h.promise().now.frame;
        h.promise().ready = [frame](const FrameTime& t) { return t.frame > frame; };
    }
    void await_resume() const noexcept {}
};

// Waits until a condition holds; it is checked once per frame.
struct waitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const {
        h.promise().ready = [c = condition](const FrameTime&) { return c(); };
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
