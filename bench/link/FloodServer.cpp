#include "FloodServer.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <thread>

namespace bench {

namespace {
namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

// One unmasked, final text frame, as a server sends it.
void appendFrame(std::string& wire, const std::string& payload) {
    wire.push_back(static_cast<char>(0x81));
    const std::size_t size = payload.size();
    if (size < 126) {
        wire.push_back(static_cast<char>(size));
    } else if (size < 65536) {
        wire.push_back(static_cast<char>(126));
        for (int shift = 8; shift >= 0; shift -= 8) wire.push_back(static_cast<char>((size >> shift) & 0xff));
    } else {
        wire.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8) wire.push_back(static_cast<char>((size >> shift) & 0xff));
    }
    wire += payload;
}
}  // namespace

struct FloodServer::Impl {
    asio::io_context context;
    tcp::acceptor acceptor{context, tcp::endpoint(asio::ip::address_v4::loopback(), 0)};
    std::string cycle;  // the wire bytes of every frame once
    std::size_t frameCount = 0;
    std::size_t count = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;

    void serve() {
        while (!stopping) {
            tcp::socket socket(context);
            boost::system::error_code ec;
            acceptor.accept(socket, ec);
            if (ec || stopping) return;
            flood(std::move(socket));
        }
    }

    void flood(tcp::socket socket) {
        try {
            websocket::stream<tcp::socket> ws(std::move(socket));
            ws.accept();
            boost::beast::flat_buffer request;
            ws.read(request);
            // Whole cycles in one write each, then the frames that are left.
            const std::size_t cycles = count / frameCount;
            for (std::size_t i = 0; i < cycles; ++i) asio::write(ws.next_layer(), asio::buffer(cycle));
            std::string rest;
            for (std::size_t i = 0, offset = 0; i < count % frameCount; ++i) {
                std::size_t size = 0;
                const auto lengthByte = static_cast<unsigned char>(cycle[offset + 1]);
                std::size_t header = 2;
                if (lengthByte < 126) {
                    size = lengthByte;
                } else {
                    header = lengthByte == 126 ? 4 : 10;
                    for (std::size_t b = 2; b < header; ++b)
                        size = (size << 8) | static_cast<unsigned char>(cycle[offset + b]);
                }
                rest.append(cycle, offset, header + size);
                offset += header + size;
            }
            asio::write(ws.next_layer(), asio::buffer(rest));
            // The reader's pings and close: read until it is gone.
            for (;;) ws.read(request);
        } catch (const std::exception&) {
        }
    }
};

FloodServer::FloodServer(std::vector<std::string> frames, std::size_t count) : impl_(std::make_unique<Impl>()) {
    for (const auto& frame : frames) appendFrame(impl_->cycle, frame);
    impl_->frameCount = frames.size();
    impl_->count = count;
    for (std::size_t i = 0; i < count; ++i) payloadBytes_ += frames[i % frames.size()].size();
    impl_->thread = std::thread([impl = impl_.get()] { impl->serve(); });
}

FloodServer::~FloodServer() {
    impl_->stopping = true;
    // A connection of our own ends the blocking accept.
    try {
        asio::io_context context;
        tcp::socket wakeUp(context);
        wakeUp.connect(impl_->acceptor.local_endpoint());
    } catch (const std::exception&) {
    }
    impl_->thread.join();
}

int FloodServer::port() const { return impl_->acceptor.local_endpoint().port(); }

}  // namespace bench
