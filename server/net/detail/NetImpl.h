#pragma once
// Private to server/net/*.cpp: the Beast side of NetServer.

#include "server/net/NetServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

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
};

struct NetServer::Impl : std::enable_shared_from_this<NetServer::Impl> {
    Impl(EventLoop& loop, ServerLog& log, const HttpRoutes& routes, NetLimits limits);

    void accept();
    std::uint64_t track(std::weak_ptr<Connection> connection);
    void untrack(std::uint64_t id);

    EventLoop& loop;
    ServerLog& log;
    const HttpRoutes& routes;
    NetLimits limits;
    std::map<std::string, SocketEndpoint*, std::less<>> socketEndpoints;
    tcp::acceptor acceptor;
    bool stopping = false;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::weak_ptr<Connection>> connections;
};

std::string describe(const tcp::endpoint& endpoint);
void startHttpSession(const std::shared_ptr<NetServer::Impl>& server, tcp::socket socket);
void startSocketSession(const std::shared_ptr<NetServer::Impl>& server, beast::tcp_stream stream,
                        http::request<http::string_body> upgrade, SocketEndpoint& endpoint, SocketPeer peer);

}  // namespace zembrik::server
