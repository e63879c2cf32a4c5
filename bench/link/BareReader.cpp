#include "BareReader.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>

namespace bench {

ReadFigures readBare(int port, std::size_t count) {
    namespace asio = boost::asio;
    namespace beast = boost::beast;
    asio::io_context context;
    beast::websocket::stream<beast::tcp_stream> ws(context);
    beast::get_lowest_layer(ws).connect(
        asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)));
    ws.handshake("127.0.0.1", "/ws");
    ws.text(true);

    ReadFigures figures;
    beast::flat_buffer buffer;
    const auto start = std::chrono::steady_clock::now();
    ws.write(asio::buffer(std::string_view("go")));
    while (figures.frames < count) {
        buffer.clear();
        figures.bytes += ws.read(buffer);
        ++figures.frames;
    }
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    beast::get_lowest_layer(ws).close();
    return figures;
}

}  // namespace bench
