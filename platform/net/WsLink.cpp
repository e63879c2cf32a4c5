#include "platform/net/WsLink.h"

#include "server_link/BackendClient.h"
#include "platform/net/Connect.h"
#include "platform/net/HttpWire.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffered_read_stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <type_traits>

// Beast closes a WebSocket through the layer under it; the read buffer in between adds nothing.
namespace boost::beast {
template <class Next, class Buffer>
void teardown(role_type role, buffered_read_stream<Next, Buffer>& stream, error_code& ec) {
    using websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <class Next, class Buffer, class Handler>
void async_teardown(role_type role, buffered_read_stream<Next, Buffer>& stream, Handler&& handler) {
    using websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}
}  // namespace boost::beast

namespace QuorvexUtilities::ServerLink::Transport {

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// The backend's own cap on a frame: a larger one ends the link rather than be read into memory.
constexpr std::size_t kMaxFrameBytes = 1 << 20;
// A read buffer larger than this (after an outsized frame) is given back rather than kept.
constexpr std::size_t kKeptReadBuffer = 64 * 1024;
// Beast takes at most 1536 bytes from the layer under it per read; a burst of frames is taken
// from the socket in chunks this large instead, one receive for many frames.
constexpr std::size_t kSocketReadChunk = 64 * 1024;

using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using Clock = std::chrono::steady_clock;

template <typename NextLayer>
class WsLinkOver final : public WsLink, public std::enable_shared_from_this<WsLinkOver<NextLayer>> {
public:
    template <typename... StreamArgs>
    explicit WsLinkOver(std::shared_ptr<IoHub> hub, StreamArgs&&... streamArgs)
        : hub_(std::move(hub)),
          resolver_(hub_->context()),
          ws_(std::forward<StreamArgs>(streamArgs)...) {
        ws_.next_layer().capacity(kSocketReadChunk);
        ws_.next_layer().buffer().reserve(kSocketReadChunk);
    }

    asio::awaitable<void> open(std::string target) override {
        const Endpoint& endpoint = hub_->endpoint();
        co_await connectTcp(resolver_, beast::get_lowest_layer(ws_), endpoint);
        if constexpr (std::is_same_v<NextLayer, TlsStream>) co_await handshakeTls(ws_.next_layer().next_layer(), endpoint);

        // The caller bounds every step in time with timers of its own, which it can cancel; Beast's
        // would keep the I/O thread busy after the link has ended.
        ws_.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                       websocket::stream_base::none(), false});
        ws_.read_message_max(kMaxFrameBytes);
        ws_.control_callback([this](websocket::frame_type, beast::string_view) { heard_ = Clock::now(); });
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "zembrik"); }));
        websocket::response_type response;
        boost::system::error_code ec;
        co_await ws_.async_handshake(response, endpoint.hostHeader(), target,
                                     asio::redirect_error(asio::use_awaitable, ec));
        if (ec == websocket::error::upgrade_declined) {
            const int status = static_cast<int>(response.result_int());
            if (auto error = readApiError(status, response.body())) throw *error;
            throw NetworkError("the socket upgrade on " + endpoint.describe() + " /ws was answered with HTTP " +
                               std::to_string(status));
        }
        if (ec) throw NetworkError("the socket upgrade on " + endpoint.describe() + " /ws failed: " + ec.message());
        heard_ = Clock::now();
        ws_.text(true);
    }

    asio::awaitable<std::string_view> read() override {
        clearFrame();
        co_await ws_.async_read(buffer_, asio::use_awaitable);
        co_return heardFrame();
    }

    void readFrames(std::function<bool(std::string_view)> frame, std::function<void()> ended) override {
        onFrame_ = std::move(frame);
        onEnded_ = std::move(ended);
        readNextFrame(this->shared_from_this());
    }

    asio::awaitable<void> write(std::string text) override {
        co_await ws_.async_write(asio::buffer(text), asio::use_awaitable);
    }

    asio::awaitable<void> close() override {
        co_await ws_.async_close(websocket::close_code::normal, asio::use_awaitable);
    }

    void abort() override {
        resolver_.cancel();
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    [[nodiscard]] Clock::time_point lastHeard() const override { return heard_; }

private:
    void clearFrame() {
        buffer_.clear();  // its storage stays for the next frame, unless an outsized one grew it
        if (buffer_.capacity() > kKeptReadBuffer) buffer_.shrink_to_fit();
    }

    std::string_view heardFrame() {
        heard_ = Clock::now();
        const auto bytes = buffer_.cdata();  // a flat buffer: one piece
        return {static_cast<const char*>(bytes.data()), bytes.size()};
    }

    // `self` is handed from read to read: no reference count changes per frame.
    void readNextFrame(std::shared_ptr<WsLinkOver> self) {
        clearFrame();
        ws_.async_read(buffer_, [self = std::move(self)](boost::system::error_code ec, std::size_t) mutable {
            if (!ec && self->onFrame_(self->heardFrame())) {
                auto* link = self.get();
                link->readNextFrame(std::move(self));
                return;
            }
            // The handlers hold their owner, which holds this link: let go of them.
            auto ended = std::move(self->onEnded_);
            self->onFrame_ = {};
            self->onEnded_ = {};
            if (ec && ended) ended();
        });
    }

    std::shared_ptr<IoHub> hub_;
    std::function<bool(std::string_view)> onFrame_;
    std::function<void()> onEnded_;
    beast::flat_buffer buffer_;
    asio::ip::tcp::resolver resolver_;
    websocket::stream<beast::buffered_read_stream<NextLayer, beast::flat_buffer>> ws_;
    Clock::time_point heard_ = Clock::now();
};
}  // namespace

std::shared_ptr<WsLink> makeWsLink(const std::shared_ptr<IoHub>& hub) {
    if (hub->endpoint().tls)
        return std::make_shared<WsLinkOver<TlsStream>>(hub, hub->context(), hub->tlsContext());
    return std::make_shared<WsLinkOver<beast::tcp_stream>>(hub, hub->context());
}

}  // namespace QuorvexUtilities::ServerLink::Transport
