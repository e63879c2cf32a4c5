#include "server/net/NetServer.h"

#include "server/core/detail/EventLoopImpl.h"
#include "server/net/detail/NetImpl.h"

#include <boost/asio/ip/address.hpp>

#include <stdexcept>
#include <vector>

namespace zembrik::server {

std::string describe(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

NetServer::Impl::Impl(EventLoop& loop_, ServerLog& log_, const HttpRoutes& routes_, NetLimits limits_)
    : loop(loop_), log(log_), routes(routes_), limits(limits_), acceptor(loop_.impl().io) {}

void NetServer::Impl::accept() {
    acceptor.async_accept([self = shared_from_this()](const boost::system::error_code& ec, tcp::socket socket) {
        if (self->stopping) return;
        if (!ec) {
            startHttpSession(self, std::move(socket));
        } else if (ec == boost::asio::error::operation_aborted) {
            return;
        } else {
            self->log.line("accept failed: " + ec.message());
        }
        self->accept();
    });
}

std::uint64_t NetServer::Impl::track(std::weak_ptr<Connection> connection) {
    const auto id = nextId++;
    connections.emplace(id, std::move(connection));
    return id;
}

void NetServer::Impl::untrack(std::uint64_t id) { connections.erase(id); }

NetServer::NetServer(EventLoop& loop, ServerLog& log, const HttpRoutes& routes, NetLimits limits)
    : impl_(std::make_shared<Impl>(loop, log, routes, limits)) {}

NetServer::~NetServer() {
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
}

void NetServer::addSocketEndpoint(std::string path, SocketEndpoint& endpoint) {
    if (!impl_->socketEndpoints.emplace(std::move(path), &endpoint).second) {
        throw std::logic_error("socket endpoint added twice");
    }
}

std::uint16_t NetServer::listen(const std::string& host, std::uint16_t port) {
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(host, ec);
    if (ec) throw std::runtime_error("not an IP address: " + host);
    const tcp::endpoint endpoint(address, port);
    auto& acceptor = impl_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(boost::asio::socket_base::max_listen_connections, ec);
    if (ec) {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        throw std::runtime_error("cannot listen on " + describe(endpoint) + ": " + ec.message());
    }
    impl_->accept();
    return acceptor.local_endpoint().port();
}

void NetServer::stop() {
    impl_->stopping = true;
    boost::system::error_code ignored;
    impl_->acceptor.close(ignored);
    std::vector<std::shared_ptr<Connection>> open;
    for (const auto& [id, weak] : impl_->connections) {
        if (auto connection = weak.lock()) open.push_back(std::move(connection));
    }
    for (const auto& connection : open) connection->shutdownNow();
}

std::size_t NetServer::openConnections() const { return impl_->connections.size(); }

}  // namespace zembrik::server
