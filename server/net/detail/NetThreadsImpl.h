#pragma once
// Private to server/net/*.cpp and the server's composition: the contexts behind NetThreads.

#include "server/net/NetThreads.h"
#include "server/net/detail/TaskBox.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>
#include <vector>

namespace server {

struct NetThreads::Impl {
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
    struct Thread {
        explicit Thread(ServerLog& log) : outbox(io, log, "a network handler failed, serving on: ") {}
        boost::asio::io_context io{1};
        Guard guard{io.get_executor()};
        std::thread thread;
        // What the game loop hands this thread, in order; the loop wakes it once a turn at most.
        TaskBox outbox;
    };

    // The outbox of the thread that runs `io`; nullptr when no network thread does (the loop's).
    TaskBox* outboxOf(boost::asio::io_context& io);
    // The place of the thread that runs `io` in `threads`; threads.size() for the loop's.
    std::size_t indexOf(const boost::asio::io_context& io) const;

    // Declared first, so that the contexts go after everything their threads could touch.
    std::vector<std::unique_ptr<Thread>> threads;
    bool joined = false;
};

}  // namespace server
