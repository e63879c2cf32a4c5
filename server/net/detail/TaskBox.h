#pragma once
// Private to server/net/*.cpp: tasks that other threads hand one context's thread, run there in
// the order they came, a batch at a time. A post that wakes a thread asleep in its poll costs a
// system call, so the box asks for one only when no drain of it is queued or running: while one
// is, what comes in joins the next batch, which the drain posts after itself (from its own
// thread, at no such cost) so that the context serves its sockets in between.

#include "server/core/ServerLog.h"

#include <boost/asio/io_context.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace server {

class TaskBox {
public:
    // `failure` starts the log line of a task that throws.
    TaskBox(boost::asio::io_context& target, ServerLog& log, std::string failure)
        : target_(target), log_(log), failure_(std::move(failure)) {}
    TaskBox(const TaskBox&) = delete;
    TaskBox& operator=(const TaskBox&) = delete;

    // True when no drain is pending: wake() must follow, at once or after the caller's turn.
    [[nodiscard]] bool push(std::function<void()> task);
    // `owner` is kept until the drain has run: what owns the box, when it may go before the target.
    void wake(std::shared_ptr<const void> owner = nullptr);
    [[nodiscard]] boost::asio::io_context& target() { return target_; }
    // Drops what waits, at a stop: a task may hold a connection that holds the box's owner, a cycle
    // that a target no longer running would never break.
    void discard();

private:
    void drain(std::shared_ptr<const void> owner);

    boost::asio::io_context& target_;
    ServerLog& log_;
    std::string failure_;
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    bool pending_ = false;                        // a drain is posted or running
    std::vector<std::function<void()>> running_;  // the target thread's own
};

}  // namespace server
