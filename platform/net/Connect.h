#pragma once
// The steps under both HTTP and the socket: resolve and connect over TCP, then the TLS handshake.
// Each throws NetworkError naming the host and port (never a path's query).

#include "platform/net/Endpoint.h"

#include <utility>  // before Asio: its awaitable.hpp uses std::exchange unincluded

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

namespace QuorvexUtilities::ServerLink::Transport {

boost::asio::awaitable<void> connectTcp(boost::asio::ip::tcp::resolver& resolver, boost::beast::tcp_stream& stream,
                                        const Endpoint& endpoint);

boost::asio::awaitable<void> handshakeTls(boost::beast::ssl_stream<boost::beast::tcp_stream>& stream,
                                          const Endpoint& endpoint);

}  // namespace QuorvexUtilities::ServerLink::Transport
