/*
 * Waits for a signal on a private io_context run by its own thread. The first signal arms a
 * deadline and then calls stop; if this object still exists when the deadline passes, overdue runs
 * and the process exits.
 */
#include "server/app/StopSignals.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <csignal>
#include <cstdlib>
#include <thread>

namespace server {

struct StopSignals::Impl {
    Impl(std::function<void()> stop_, std::function<void()> overdue_, std::chrono::milliseconds bound_)
        : stop(std::move(stop_)), overdue(std::move(overdue_)), bound(bound_), signals(io, SIGINT, SIGTERM),
          deadline(io) {
        // Waits once and is not armed again, so a second signal neither calls stop twice nor
        // extends the deadline.
        signals.async_wait([this](const boost::system::error_code& ec, int) {
            if (ec) return;
            deadline.expires_after(bound);
            deadline.async_wait([this](const boost::system::error_code& late) {
                if (late) return;
                overdue();
                // Skips destructors and atexit handlers, so anything worth keeping must be written
                // out by overdue.
                std::_Exit(1);
            });
            stop();
        });
        thread = std::thread([this] { io.run(); });
    }

    ~Impl() {
        // The work guard keeps run() from returning by itself; without this stop the join would
        // wait forever.
        io.stop();
        thread.join();
    }

    std::function<void()> stop;
    std::function<void()> overdue;
    std::chrono::milliseconds bound;
    boost::asio::io_context io{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work = boost::asio::make_work_guard(io);
    boost::asio::signal_set signals;
    boost::asio::steady_timer deadline;
    std::thread thread;
};

StopSignals::StopSignals(std::function<void()> stop, std::function<void()> overdue, std::chrono::milliseconds bound)
    : impl_(std::make_unique<Impl>(std::move(stop), std::move(overdue), bound)) {}

StopSignals::~StopSignals() = default;

}  // namespace server
