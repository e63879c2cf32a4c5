#include "server/net/NetThreads.h"

#include "server/net/detail/NetThreadsImpl.h"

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

TaskBox* NetThreads::Impl::outboxOf(boost::asio::io_context& io) {
    const std::size_t index = indexOf(io);
    return index < threads.size() ? &threads[index]->outbox : nullptr;
}

std::size_t NetThreads::Impl::indexOf(const boost::asio::io_context& io) const {
    std::size_t index = 0;
    while (index < threads.size() && &threads[index]->io != &io) ++index;
    return index;
}

std::size_t NetThreads::count() const { return impl_->threads.size(); }

std::size_t NetThreads::defaultCount() {
    const std::size_t cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min<std::size_t>(4, cores - 1);
}

}  // namespace server
