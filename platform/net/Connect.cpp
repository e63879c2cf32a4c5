/*
 * Opens a connection in two coroutine steps: connectTcp resolves and connects, then handshakeTls
 * runs the client handshake over a stream that must already be connected.
 */
#include "platform/net/Connect.h"

#include "server_link/BackendClient.h"
#include "platform/net/Tls.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/stream_traits.hpp>

namespace QuorvexUtilities::ServerLink::Transport {

namespace asio = boost::asio;

asio::awaitable<void> connectTcp(asio::ip::tcp::resolver& resolver, boost::beast::tcp_stream& stream,
                                 const Endpoint& endpoint) {
    // redirect_error stores a failure in ec instead of throwing Asio's own exception, so each step
    // can rethrow it as NetworkError.
    boost::system::error_code ec;
    const auto addresses =
        co_await resolver.async_resolve(endpoint.host, endpoint.port, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) throw NetworkError("cannot resolve " + endpoint.host + ": " + ec.message());
    // Tries the resolved addresses in turn; ec is set only if none accepts.
    co_await stream.async_connect(addresses, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) throw NetworkError("cannot connect to " + endpoint.describe() + ": " + ec.message());
    // Sends small writes without delay. The result in ec is not read, so a failure here leaves the
    // connection in use.
    stream.socket().set_option(asio::ip::tcp::no_delay(true), ec);
}

asio::awaitable<void> handshakeTls(boost::beast::ssl_stream<boost::beast::tcp_stream>& stream,
                                   const Endpoint& endpoint) {
    // Must come before the handshake, which uses the handle's settings.
    prepareTlsStream(stream.native_handle(), endpoint.host);
    boost::system::error_code ec;
    co_await stream.async_handshake(asio::ssl::stream_base::client, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) throw NetworkError("TLS handshake with " + endpoint.describe() + " failed: " + ec.message());
}

}  // namespace QuorvexUtilities::ServerLink::Transport
