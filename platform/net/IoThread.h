#pragma once
// The client's one I/O thread: runs the hub's io_context from construction until destruction,
// which ends the hub (aborting the work in flight) and joins.

#include "platform/net/IoHub.h"

#include <boost/asio/executor_work_guard.hpp>

#include <memory>
#include <thread>

namespace QuorvexUtilities::ServerLink::Transport {

class IoThread {
public:
    explicit IoThread(std::shared_ptr<IoHub> hub);
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

private:
    std::shared_ptr<IoHub> hub_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
    std::thread thread_;
};

}  // namespace QuorvexUtilities::ServerLink::Transport
