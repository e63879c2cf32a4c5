#pragma once
// Private to server/net/*.cpp: the Beast side of NetServer.

#include "server/net/NetServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <map>
#include <string>
#include <unordered_map>

namespace zembrik::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// An HTTP connection or a socket, closable at shutdown.
class Connection {
public:
    virtual ~Connection() = default;
    virtual void shutdownNow() = 0;
    // Waiting for a request with nothing of it received: the first to go when descriptors run out.
    [[nodiscard]] virtual bool idle() const { return false; }
};

// One accepted connection's place under the caps, given back when its last holder goes; an
// upgrade hands it from the HTTP session to the socket.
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

struct NetServer::Impl : std::enable_shared_from_this<NetServer::Impl> {
    Impl(EventLoop& loop, ServerLog& log, const HttpRoutes& routes, NetLimits limits);

    void accept();
    void admit(tcp::socket socket);
    // Out of descriptors: frees the idle ones and tries again later instead of at once.
    void backOff(const boost::system::error_code& ec);
    void refuse(const std::string& origin, const char* cap);
    std::uint64_t track(std::weak_ptr<Connection> connection);
    void untrack(std::uint64_t id);
    std::size_t shedIdle();

    EventLoop& loop;
    ServerLog& log;
    const HttpRoutes& routes;
    NetLimits limits;
    std::map<std::string, SocketEndpoint*, std::less<>> socketEndpoints;
    tcp::acceptor acceptor;
    boost::asio::steady_timer retry;
    std::chrono::milliseconds backoff{0};
    std::chrono::steady_clock::time_point lastExhausted;
    std::size_t refusedSinceLog = 0;
    std::chrono::steady_clock::time_point lastRefusalLog;
    bool stopping = false;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::weak_ptr<Connection>> connections;
    std::size_t admitted = 0;
    std::unordered_map<std::string, std::size_t> perOrigin;
};

std::string describe(const tcp::endpoint& endpoint);
// The address as the per-address caps and limits count it: an IPv6 address by its /64, since
// one holder usually has the whole prefix.
std::string originOf(const boost::asio::ip::address& address);
void startHttpSession(const std::shared_ptr<NetServer::Impl>& server, tcp::socket socket, ConnectionSlot slot);
void startSocketSession(const std::shared_ptr<NetServer::Impl>& server, beast::tcp_stream stream,
                        http::request<http::string_body> upgrade, SocketEndpoint& endpoint, SocketPeer peer,
                        ConnectionSlot slot);

}  // namespace zembrik::server
