#pragma once
// The server's one event loop. Every socket, timer and handler runs on the thread that calls
// run(), so game state and the database are only ever touched from that thread.

#include <functional>
#include <memory>

namespace server {

class EventLoop {
public:
    struct Impl;

    EventLoop();
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    // Runs until there is no work left or stop() is called.
    void run();
    // Safe from any thread: makes run() return as soon as possible.
    void stop();
    // Safe from any thread: runs `task` on the loop's thread.
    void post(std::function<void()> task);
    [[nodiscard]] bool runningInThisThread() const;

    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
