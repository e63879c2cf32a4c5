/*
 * Turns a request into bytes and carries bytes to a server for one answer; the two steps are
 * separate, so a caller can also send bytes of its own. The exchange is a chain of handlers,
 * connect then write then read, on an io_context that lives only for the call. The first failure
 * ends the chain with an error text and leaves the status 0.
 */
#include "server/testing/HttpExchange.h"

#include "server/testing/LocalAddress.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sstream>

namespace server::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

std::string requestBytes(const RawRequest& request, const std::string& hostHeader) {
    http::request<http::string_body> message;
    message.method_string(request.method);
    message.target(request.target);
    message.version(11);
    message.set(http::field::host, hostHeader);
    // set() replaces a field of the same name: a Host header in the request overrides hostHeader,
    // and of two equal names the last one stays.
    for (const auto& [name, value] : request.headers) message.set(name, value);
    message.body() = request.body;
    // Takes Content-Length from the body, so it has to come after the body is set.
    message.prepare_payload();
    message.keep_alive(false);
    std::ostringstream bytes;
    bytes << message;
    return bytes.str();
}

HttpReply exchange(const std::string& host, std::uint16_t port, const std::string& from,
                   std::chrono::milliseconds timeout, const std::string& bytes, bool readAfterRefusal) {
    HttpReply reply;
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (ec) {
        reply.error = "bad host: " + ec.message();
        return reply;
    }
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // 64u << 20 is 67,108,864 bytes; a longer body ends as a read error, not as a status.
    parser.body_limit(64u << 20);
    parser.header_limit(1u << 20);
    // The deadline is set once, so connect, write and read share it.
    stream.expires_after(timeout);
    if (const auto bound = bindLocal(stream.socket(), from)) {
        reply.error = "bind " + from + ": " + bound.message();
        return reply;
    }
    stream.async_connect(tcp::endpoint(address, port), [&](const beast::error_code& connectError) {
        if (connectError) {
            reply.error = "connect: " + connectError.message();
            return;
        }
        asio::async_write(stream, asio::buffer(bytes), [&](const beast::error_code& writeError, std::size_t) {
            // A server that answers early and closes can break the write while its answer is
            // already on the way. If no answer came, the read below fails and reports its own
            // error.
            const bool cutShort = writeError == asio::error::connection_reset || writeError == asio::error::broken_pipe;
            if (writeError && !(readAfterRefusal && cutShort)) {
                reply.error = "write: " + writeError.message();
                return;
            }
            http::async_read(stream, buffer, parser, [&](const beast::error_code& readError, std::size_t) {
                if (readError) {
                    reply.error = "read: " + readError.message();
                    return;
                }
                reply.status = static_cast<int>(parser.get().result_int());
                reply.body = parser.get().body();
            });
        });
    });
    // Returns once no handler is left; until then the handlers use this function's locals by
    // reference.
    io.run();
    return reply;
}

}  // namespace server::testing
