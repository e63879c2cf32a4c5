#pragma once
// The listening side: HTTP/1.1 with keep-alive and WebSocket upgrades on one port, with the
// protocol's limits. Accepts on the event loop and hands each connection to one of `threads`
// (the same one for every connection of an address), which reads and writes it; requests, frames and the endpoints' calls reach the loop
// whole, and what the loop sends goes back to the connection's thread in order. Every call is
// made on the loop's thread.

#include "server/core/EventLoop.h"
#include "server/core/ServerLog.h"
#include "server/net/HttpRoutes.h"
#include "server/net/NetThreads.h"
#include "server/net/SocketEndpoint.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace server {

struct NetLimits {
    std::size_t maxBodyBytes = 1 << 20;     // larger: 413
    std::size_t maxHeaderBytes = 16 << 10;  // larger: 431
    std::size_t maxFrameBytes = 1 << 20;    // larger: socket closed with 1009
    std::size_t maxQueuedSendBytes = 1 << 20;  // a socket that doesn't read is dropped past this
    std::size_t maxConnections = 1024;          // past either cap a new connection is closed at once
    std::size_t maxConnectionsPerAddress = 128;  // an IPv6 address counts by its /64
    std::chrono::seconds socketIdle{30};    // silence before a socket is dropped
    std::chrono::seconds httpIdle{30};      // an idle keep-alive connection is closed
};

class NetServer {
public:
    // `threads` must outlive every handler the loop has pending.
    NetServer(EventLoop& loop, NetThreads& threads, ServerLog& log, const HttpRoutes& routes, NetLimits limits);
    ~NetServer();
    NetServer(const NetServer&) = delete;
    NetServer& operator=(const NetServer&) = delete;

    void addSocketEndpoint(std::string path, SocketEndpoint& endpoint);
    // Binds and starts accepting; throws std::runtime_error when the address cannot be used.
    // Returns the port bound (the real one when `port` is 0).
    std::uint16_t listen(const std::string& host, std::uint16_t port);
    // Stops accepting and closes every connection (sockets with 1001).
    void stop();
    [[nodiscard]] std::size_t openConnections() const;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace server
