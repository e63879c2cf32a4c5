#pragma once
// Private to server/net/*.cpp: the Beast side of NetServer.

#include "server/net/NetServer.h"
#include "server/net/NetThreads.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <functional>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include <utility>

namespace server {

class Outbox;

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// An HTTP connection or a socket, closable at shutdown.
// Every method but home() runs on its home context's thread.
class Connection {
public:
    virtual ~Connection() = default;
    [[nodiscard]] virtual boost::asio::io_context& home() = 0;
    virtual void shutdownNow() = 0;
    // Waiting for a request with nothing of it received: the first to go when descriptors run out.
    [[nodiscard]] virtual bool idle() const { return false; }
};

// One accepted connection's place under the caps, given back when its last holder goes; an
// upgrade hands it from the HTTP session to the socket. It goes on whichever thread its holder
// goes, so the counts it keeps are behind a lock.
class ConnectionSlot {
public:
    ConnectionSlot(std::shared_ptr<NetServer::Impl> server, std::string origin);
    ConnectionSlot(ConnectionSlot&& other) noexcept = default;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;
    ~ConnectionSlot();

    [[nodiscard]] const std::string& origin() const { return origin_; }

private:
    std::shared_ptr<NetServer::Impl> server_;
    std::string origin_;
};

// The acceptor, its back-off and the caps' decisions run on the game loop; the connections run
// on their home contexts (the game loop's own when there are no network threads).
struct NetServer::Impl : std::enable_shared_from_this<NetServer::Impl> {
    Impl(EventLoop& loop, NetThreads& threads, ServerLog& log, const HttpRoutes& routes, NetLimits limits);

    // The context a connection from `address` (exact, not its origin) lives on. Every connection
    // of one address shares it, so a client's socket frame and its next HTTP request are read in
    // the order they came, as on one loop; many addresses spread over the threads.
    boost::asio::io_context& homeFor(const std::string& address);
    [[nodiscard]] bool onGameLoop(boost::asio::io_context& home) const { return &home == &gameIo; }
    // Runs `task` on the game loop: at once when the caller is on it, else posted in order.
    template <typename Task>
    void onGame(boost::asio::io_context& home, Task&& task) {
        if (onGameLoop(home)) {
            task();
        } else {
            boost::asio::post(gameIo, std::forward<Task>(task));
        }
    }

    // Game loop: wakes the box's thread once the loop's ready handlers have run.
    void wakeAfterTurn(Outbox& box);

    void accept();
    void admit(tcp::socket socket);
    // Out of descriptors: frees the idle ones and tries again later instead of at once.
    void backOff(const boost::system::error_code& ec);
    void refuse(const std::string& origin, const char* cap);
    // Any thread.
    std::uint64_t track(std::weak_ptr<Connection> connection);
    void untrack(std::uint64_t id);
    std::vector<std::shared_ptr<Connection>> openNow();
    // Each idle connection is closed on its own thread; the log says how many after.
    void shedIdle();

    EventLoop& loop;
    boost::asio::io_context& gameIo;
    NetThreads& threads;
    ServerLog& log;
    const HttpRoutes& routes;
    NetLimits limits;
    std::map<std::string, SocketEndpoint*, std::less<>> socketEndpoints;
    // On the loop's context; gone with the NetServer, while connections may keep this longer.
    std::optional<tcp::acceptor> acceptor;
    std::optional<boost::asio::steady_timer> retry;
    std::chrono::milliseconds backoff{0};
    std::chrono::steady_clock::time_point lastExhausted;
    std::size_t refusedSinceLog = 0;
    std::chrono::steady_clock::time_point lastRefusalLog;
    std::atomic<bool> stopping{false};
    std::mutex connectionsMutex;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::weak_ptr<Connection>> connections;
    std::mutex capsMutex;
    std::size_t admitted = 0;
    std::unordered_map<std::string, std::size_t> perOrigin;
    std::vector<Outbox*> toWake;  // the game loop's
};

std::string describe(const tcp::endpoint& endpoint);
// The address as the per-address caps and limits count it: an IPv6 address by its /64, since
// one holder usually has the whole prefix, and all of 127.0.0.0/8 as one; any other IPv4
// address stands alone.
std::string originOf(const boost::asio::ip::address& address);
void startHttpSession(const std::shared_ptr<NetServer::Impl>& server, tcp::socket socket, ConnectionSlot slot);
void startSocketSession(const std::shared_ptr<NetServer::Impl>& server, beast::tcp_stream stream,
                        http::request<http::string_body> upgrade, SocketEndpoint& endpoint, SocketPeer peer,
                        ConnectionSlot slot);

}  // namespace server
