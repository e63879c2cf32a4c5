/*
 * Runs one io_context per network thread and carries tasks to them in batches. Outbox::push()
 * queues under a lock and tells its caller whether to call wake(), which posts a drain() that runs
 * the batch in order on the context's thread.
 */
#include "server/net/NetThreads.h"

#include "server/net/detail/NetThreadsImpl.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <exception>
#include <string>

namespace server {

NetThreads::NetThreads(std::size_t count, ServerLog& log) : impl_(std::make_unique<Impl>()) {
    for (std::size_t i = 0; i < count; ++i) impl_->threads.push_back(std::make_unique<Impl::Thread>(log));
    for (auto& thread : impl_->threads) {
        thread->thread = std::thread([&io = thread->io, &log] {
            // A handler that throws must not take the thread's connections with it.
            for (;;) {
                try {
                    // Returns once join() stops the context; after an exception it can be called
                    // again without a restart.
                    io.run();
                    return;
                } catch (const std::exception& error) {
                    log.line(std::string("a network handler failed, serving on: ") + error.what());
                }
            }
        });
    }
}

NetThreads::~NetThreads() { join(); }

void NetThreads::join() {
    if (impl_->joined) return;
    impl_->joined = true;
    for (auto& thread : impl_->threads) thread->io.stop();
    for (auto& thread : impl_->threads) thread->thread.join();
}

bool Outbox::push(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    const bool wasEmpty = tasks_.empty();
    tasks_.push_back(std::move(task));
    // True only for the first task of a batch, so one wake serves them all.
    return wasEmpty;
}

void Outbox::wake() {
    boost::asio::post(io_, [this] { drain(); });
}

void Outbox::drain() {
    {
        const std::lock_guard lock(mutex_);
        // Taken out under the lock but run without it, so a task may push again.
        running_.swap(tasks_);
    }
    for (auto& task : running_) {
        try {
            task();
        } catch (const std::exception& error) {
            log_.line(std::string("a network handler failed, serving on: ") + error.what());
        }
    }
    running_.clear();
}

Outbox* NetThreads::Impl::outboxOf(boost::asio::io_context& io) {
    for (auto& thread : threads) {
        if (&thread->io == &io) return &thread->outbox;
    }
    return nullptr;
}

std::size_t NetThreads::count() const { return impl_->threads.size(); }

std::size_t NetThreads::defaultCount() {
    const std::size_t cores = std::thread::hardware_concurrency();
    // Gives 0 for one core or an unknown number, 1 for two, 4 from five up.
    return cores <= 1 ? 0 : std::min<std::size_t>(4, cores - 1);
}

}  // namespace server
