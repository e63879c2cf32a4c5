#pragma once
// SIGINT and SIGTERM, heard on a thread of their own rather than on the event loop, so a loop
// that is busy still hears them: the first one asks for a clean stop, and when the process has
// not finished within the bound it ends at once. What that skips is safe to skip: the money
// writer commits before anyone hears of a move, and stakes left on tables go home at the next
// start.

#include <chrono>
#include <functional>
#include <memory>

namespace server {

class StopSignals {
public:
    // `stop` and `overdue` run on the signals' thread; after `overdue` the process exits with
    // status 1.
    StopSignals(std::function<void()> stop, std::function<void()> overdue, std::chrono::milliseconds bound);
    // The process finished in time: the watch ends.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
