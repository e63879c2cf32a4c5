#include "platform/net/WsLink.h"

#include "server_link/BackendClient.h"
#include "platform/net/Connect.h"
#include "platform/net/FrameReadStream.h"
#include "platform/net/HttpWire.h"

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <simdjson.h>

#include <type_traits>

namespace QuorvexUtilities::ServerLink::Transport {

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// The backend's own cap on a frame: a larger one ends the link rather than be read into memory.
constexpr std::size_t kMaxFrameBytes = 1 << 20;
// A read buffer larger than this (after an outsized frame) is given back rather than kept.
constexpr std::size_t kKeptReadBuffer = 64 * 1024;
// A burst of frames is taken from the socket in reads this large, one receive for many frames.
constexpr std::size_t kSocketReadChunk = 256 * 1024;

using TlsStream = beast::ssl_stream<beast::tcp_stream>;
using Clock = std::chrono::steady_clock;

template <typename NextLayer>
class WsLinkOver final : public WsLink, public std::enable_shared_from_this<WsLinkOver<NextLayer>> {
    using Layer = FrameReadStream<NextLayer>;

public:
    template <typename... StreamArgs>
    explicit WsLinkOver(std::shared_ptr<IoHub> hub, StreamArgs&&... streamArgs)
        : hub_(std::move(hub)),
          resolver_(hub_->context()),
          ws_(kSocketReadChunk, kFramePadding, std::forward<StreamArgs>(streamArgs)...) {
        ws_.next_layer().buffer().reserve(kSocketReadChunk + kFramePadding);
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
        ws_.next_layer().setMode(Layer::Mode::Frames);
    }

    asio::awaitable<std::string_view> read() override {
        clearFrame();
        co_await ws_.async_read(buffer_, asio::use_awaitable);
        co_return heardFrame();
    }

    void readFrames(std::function<bool(std::string_view)> frame, std::function<void()> drained,
                    std::function<void()> ended) override {
        onFrame_ = std::move(frame);
        onDrained_ = std::move(drained);
        onEnded_ = std::move(ended);
        reading_ = Reading::Fast;
        readBuffered(this->shared_from_this());
    }

    asio::awaitable<void> write(std::string text) override {
        co_await ws_.async_write(asio::buffer(text), asio::use_awaitable);
    }

    asio::awaitable<void> close() override {
        // Beast reads until the server's close frame; the fast path stands aside meanwhile.
        closing_ = true;
        std::exception_ptr failure;
        try {
            co_await ws_.async_close(websocket::close_code::normal, asio::use_awaitable);
        } catch (...) {
            failure = std::current_exception();
        }
        closed_ = true;
        if (reading_ == Reading::Aside) finishReading(true);
        if (failure) std::rethrow_exception(failure);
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
        buffer_.prepare(kFramePadding);  // allocated past the text, which stays where it is or moves whole
        const auto bytes = buffer_.cdata();  // a flat buffer: one piece
        return {static_cast<const char*>(bytes.data()), bytes.size()};
    }

    // Whole frames straight from the socket's buffer, until one needs Beast or the bytes run out.
    // `self` is handed from read to read: no reference count changes per frame.
    void readBuffered(std::shared_ptr<WsLinkOver> self) {
        auto& layer = ws_.next_layer();
        for (;;) {
            if (closing_) {
                standAside();
                return;
            }
            const std::string_view held = layer.bytes();
            FrameHeader header;
            if (!readFrameHeader(held, kMaxFrameBytes, header)) {
                awaitBytes(std::move(self), 0);
                return;
            }
            if (header.kind == FrameHeader::Kind::Other) {
                readByLibrary(std::move(self));
                return;
            }
            if (header.frameBytes() > held.size()) {
                awaitBytes(std::move(self), static_cast<std::size_t>(header.frameBytes() - held.size()));
                return;
            }
            const std::string_view payload = held.substr(header.headerBytes, static_cast<std::size_t>(header.payloadBytes));
            if (header.kind == FrameHeader::Kind::Data) {
                // Beast refuses a text that is not UTF-8, and ends the link: let it.
                if (header.text && !simdjson::validate_utf8(payload.data(), payload.size())) {
                    readByLibrary(std::move(self));
                    return;
                }
                const bool more = onFrame_(payload);
                layer.buffer().consume(static_cast<std::size_t>(header.frameBytes()));
                if (!more) {
                    finishReading(false);
                    return;
                }
            } else {
                layer.buffer().consume(static_cast<std::size_t>(header.frameBytes()));  // a pong: heard, nothing more
            }
        }
    }

    void awaitBytes(std::shared_ptr<WsLinkOver> self, std::size_t wanted) {
        if (onDrained_) onDrained_();
        auto& layer = ws_.next_layer();
        if (layer.buffer().size() == 0 && layer.buffer().capacity() > kKeptReadBuffer + kSocketReadChunk)
            layer.buffer().shrink_to_fit();
        layer.fill(wanted, [self = std::move(self)](boost::system::error_code ec) mutable {
            if (self->closing_) {
                self->standAside();
                return;
            }
            if (ec) {
                self->finishReading(true);
                return;
            }
            self->heard_ = Clock::now();
            auto* link = self.get();
            link->readBuffered(std::move(self));
        });
    }

    // A frame for Beast: a ping, a close, a fragment, or one it must refuse.
    void readByLibrary(std::shared_ptr<WsLinkOver> self) {
        clearFrame();
        ws_.async_read(buffer_, [self = std::move(self)](boost::system::error_code ec, std::size_t) mutable {
            if (ec) {
                self->finishReading(true);
                return;
            }
            if (!self->onFrame_(self->heardFrame())) {
                self->finishReading(false);
                return;
            }
            auto* link = self.get();
            link->readBuffered(std::move(self));
        });
    }

    // While Beast closes: the read ends once the close has.
    void standAside() {
        reading_ = Reading::Aside;
        if (closed_) finishReading(true);
    }

    void finishReading(bool ended) {
        if (reading_ == Reading::Done) return;
        reading_ = Reading::Done;
        // The handlers hold their owner, which holds this link: let go of them.
        auto onEnded = std::move(onEnded_);
        onFrame_ = {};
        onDrained_ = {};
        onEnded_ = {};
        if (ended && onEnded) onEnded();
    }

    std::shared_ptr<IoHub> hub_;
    std::function<bool(std::string_view)> onFrame_;
    std::function<void()> onDrained_;
    std::function<void()> onEnded_;
    enum class Reading { Idle, Fast, Aside, Done };
    Reading reading_ = Reading::Idle;
    bool closing_ = false;  // Beast's close reads now
    bool closed_ = false;   // and has ended
    beast::flat_buffer buffer_;  // a frame Beast read
    asio::ip::tcp::resolver resolver_;
    websocket::stream<Layer> ws_;
    Clock::time_point heard_ = Clock::now();
};
}  // namespace

std::shared_ptr<WsLink> makeWsLink(const std::shared_ptr<IoHub>& hub) {
    if (hub->endpoint().tls)
        return std::make_shared<WsLinkOver<TlsStream>>(hub, hub->context(), hub->tlsContext());
    return std::make_shared<WsLinkOver<beast::tcp_stream>>(hub, hub->context());
}

}  // namespace QuorvexUtilities::ServerLink::Transport
