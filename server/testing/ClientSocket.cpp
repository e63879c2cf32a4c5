/*
 * Opens the test client's WebSocket in two phases. Connect and handshake first run on the calling
 * thread, so their handlers can fill local variables; after a 101 the same io_context moves to a
 * thread of its own.
 */
#include "server/testing/detail/ClientSocket.h"

#include "server/testing/LocalAddress.h"

#include <boost/asio/ip/tcp.hpp>

namespace server::testing {

using tcp = asio::ip::tcp;

HttpReply ProtocolClient::SocketState::connect(const ProtocolClient::Options& options, const std::string& target) {
    HttpReply reply;
    beast::error_code ec;
    const auto address = asio::ip::make_address(options.host, ec);
    if (ec) {
        reply.error = "bad host: " + ec.message();
        return reply;
    }
    websocket::response_type response;
    auto& lowest = beast::get_lowest_layer(ws);
    // One deadline covers connect and handshake together.
    lowest.expires_after(options.timeout);
    ws.read_message_max(64u << 20);
    const std::string host = options.host + ":" + std::to_string(options.port);
    if (const auto bound = bindLocal(lowest.socket(), options.from)) {
        reply.error = "bind " + options.from + ": " + bound.message();
        return reply;
    }
    lowest.async_connect(tcp::endpoint(address, options.port), [&](const beast::error_code& connectError) {
        if (connectError) {
            reply.error = "connect: " + connectError.message();
            return;
        }
        ws.async_handshake(response, host, target, [&](const beast::error_code& handshakeError) {
            reply.status = static_cast<int>(response.result_int());
            reply.body = response.body();
            // A 101 whose handshake still failed must not count as open, because callers test for
            // 101 alone.
            if (handshakeError && reply.status == 101) reply.status = 0;
            if (handshakeError) reply.error = "handshake: " + handshakeError.message();
        });
    });
    io.run();
    if (reply.status != 101) return reply;

    // The connect deadline would otherwise still hold for later reads and writes.
    lowest.expires_never();
    // The first run() ended for lack of work and left the context stopped; without restart() the
    // thread's run() would return at once.
    io.restart();
    work.emplace(io.get_executor());
    open = true;
    if (options.readSocket) startReading();
    thread = std::thread([this] { io.run(); });
    return reply;
}

}  // namespace server::testing
