#pragma once
// Private to server/net/*.cpp and the server's composition: the contexts behind NetThreads.

#include "server/net/NetThreads.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

// What the game loop hands one network thread, in order. A post wakes a thread asleep in its
// poll with a system call; the box needs one only when it was empty, and the game loop gives it
// after the handlers it has ready, so a loop turn's sends cost one wake-up and a lock each.
class Outbox {
public:
    explicit Outbox(boost::asio::io_context& io, ServerLog& log) : io_(io), log_(log) {}
    // True when the box was empty: wake() must follow.
    [[nodiscard]] bool push(std::function<void()> task);
    void wake();

private:
    void drain();

    boost::asio::io_context& io_;
    ServerLog& log_;
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::function<void()>> running_;  // the home thread's own
};

struct NetThreads::Impl {
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
    struct Thread {
        explicit Thread(ServerLog& log) : outbox(io, log) {}
        boost::asio::io_context io{1};
        Guard guard{io.get_executor()};
        std::thread thread;
        Outbox outbox;
    };

    // The outbox of the thread that runs `io`; nullptr when no network thread does (the loop's).
    Outbox* outboxOf(boost::asio::io_context& io);

    // Declared first, so that the contexts go after everything their threads could touch.
    std::vector<std::unique_ptr<Thread>> threads;
    bool joined = false;
};

}  // namespace server
