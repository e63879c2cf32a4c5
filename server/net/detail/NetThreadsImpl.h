#pragma once
// Private to server/net/*.cpp and the server's composition: the contexts behind NetThreads.

#include "server/net/NetThreads.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>
#include <vector>

namespace zembrik::server {

struct NetThreads::Impl {
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
    struct Thread {
        boost::asio::io_context io{1};
        Guard guard{io.get_executor()};
        std::thread thread;
    };

    // Declared first, so that the contexts go after everything their threads could touch.
    std::vector<std::unique_ptr<Thread>> threads;
    bool joined = false;
};

}  // namespace zembrik::server
