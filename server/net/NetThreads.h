#pragma once
// The threads that carry the sockets' reads and writes, so that the game loop only handles
// complete requests and frames. Each thread runs a context of its own; a connection lives on
// one of them for its whole life. With no threads every connection lives on the game loop.

#include "server/core/ServerLog.h"

#include <cstddef>
#include <memory>

namespace server {

class NetThreads {
public:
    struct Impl;

    NetThreads(std::size_t count, ServerLog& log);
    // Stops and joins the threads; what they had pending is dropped after.
    ~NetThreads();
    NetThreads(const NetThreads&) = delete;
    NetThreads& operator=(const NetThreads&) = delete;

    // The threads stop running handlers and are joined; the contexts stay until this goes.
    void join();
    [[nodiscard]] std::size_t count() const;
    // One less than the cores, at most four.
    static std::size_t defaultCount();

    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
