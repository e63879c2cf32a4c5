/*
 * Runs the loop on a Boost.Asio context held in `Impl`; work from other threads enters through
 * post().
 */
#include "server/core/EventLoop.h"

#include "server/core/detail/EventLoopImpl.h"

#include <boost/asio/post.hpp>

namespace server {

EventLoop::EventLoop() : impl_(std::make_unique<Impl>()) {}
EventLoop::~EventLoop() = default;

void EventLoop::run() {
    // Once stopped, a context returns from run() at once until restarted.
    if (impl_->io.stopped()) impl_->io.restart();
    impl_->io.run();
}

void EventLoop::stop() { impl_->io.stop(); }

void EventLoop::post(std::function<void()> task) { boost::asio::post(impl_->io, std::move(task)); }

bool EventLoop::runningInThisThread() const { return impl_->io.get_executor().running_in_this_thread(); }

}  // namespace server
