#pragma once
// The layer under the client's WebSocket: it reads the socket in large pieces into one flat
// buffer, which the link's fast path reads whole frames from, and it hands the WebSocket library
// bytes only up to the end of the frame at hand (during the upgrade, up to the end of the
// answer's header), so that the library never holds bytes past the message it returns. One
// socket read at a time: a library read that comes while the fast path waits on the socket is
// served when those bytes arrive. I/O thread only; included by WsLink.cpp alone.

#include "platform/net/FrameHeader.h"

#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

namespace QuorvexUtilities::ServerLink::Transport {

template <class Next>
class FrameReadStream {
public:
    using next_layer_type = Next;
    using executor_type = typename Next::executor_type;
    enum class Mode { Header, Passthrough, Frames };

    template <class... Args>
    explicit FrameReadStream(std::size_t chunk, std::size_t padding, Args&&... args)
        : chunk_(chunk), padding_(padding), next_(std::forward<Args>(args)...) {}

    Next& next_layer() { return next_; }
    const Next& next_layer() const { return next_; }
    executor_type get_executor() { return next_.get_executor(); }

    // What the socket gave and nobody has read yet.
    boost::beast::flat_buffer& buffer() { return in_; }
    [[nodiscard]] std::string_view bytes() const {
        const auto data = in_.cdata();
        return {static_cast<const char*>(data.data()), data.size()};
    }
    void setMode(Mode mode) {
        mode_ = mode;
        frameLeft_ = 0;
    }

    // The fast path's read: at least one more byte, and room for `wanted` more, into buffer(),
    // which keeps `padding` bytes allocated past its last byte.
    void fill(std::size_t wanted, std::function<void(boost::system::error_code)> done) {
        fastWaiter_ = std::move(done);
        if (!filling_) startFill(wanted);
    }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const Buffers& into) { startLibraryRead(into, std::move(handler)); }, token, buffers);
    }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        return next_.async_write_some(buffers, std::forward<Token>(token));
    }

private:
    struct Parked {
        virtual ~Parked() = default;
        virtual void resume(FrameReadStream& stream, boost::system::error_code ec) = 0;
    };

    template <class Buffers, class Handler>
    struct ParkedRead final : Parked {
        ParkedRead(const Buffers& b, Handler&& h) : buffers(b), handler(std::move(h)) {}
        void resume(FrameReadStream& stream, boost::system::error_code ec) override {
            if (ec) {
                handler(ec, std::size_t{0});
                return;
            }
            const std::size_t given = stream.giveLibrary(buffers);
            if (given == 0) {  // the frame's header is still not whole
                stream.parked_ = std::make_unique<ParkedRead>(buffers, std::move(handler));
                stream.startFill(stream.chunk_);
                return;
            }
            handler(boost::system::error_code{}, given);
        }
        Buffers buffers;
        Handler handler;
    };

    template <class Buffers, class Handler>
    void startLibraryRead(const Buffers& buffers, Handler handler) {
        if (!filling_) {
            if (const std::size_t given = giveLibrary(buffers); given > 0) {
                boost::asio::post(next_.get_executor(), boost::beast::bind_front_handler(
                                                            std::move(handler), boost::system::error_code{}, given));
                return;
            }
        }
        parked_ = std::make_unique<ParkedRead<Buffers, Handler>>(buffers, std::move(handler));
        if (!filling_) startFill(chunk_);
    }

    // How many of the buffered bytes the library may take now, into `room` bytes.
    std::size_t libraryMay(std::size_t room) {
        const std::string_view held = bytes().substr(0, room);
        switch (mode_) {
        case Mode::Passthrough: return held.size();
        case Mode::Header:
            for (std::size_t i = 0; i < held.size(); ++i) {
                const char expected = headerEnd_ % 2 == 0 ? '\r' : '\n';
                headerEnd_ = held[i] == expected ? headerEnd_ + 1 : (held[i] == '\r' ? 1 : 0);
                if (headerEnd_ == 4) {
                    mode_ = Mode::Passthrough;
                    return i + 1;
                }
            }
            return held.size();
        case Mode::Frames:
            if (frameLeft_ == 0) {
                FrameHeader header;
                if (!readFrameHeader(bytes(), std::numeric_limits<std::size_t>::max(), header)) return 0;
                frameLeft_ = header.frameBytes();
            }
            return static_cast<std::size_t>(std::min<std::uint64_t>(frameLeft_, held.size()));
        }
        return 0;
    }

    template <class Buffers>
    std::size_t giveLibrary(const Buffers& buffers) {
        const std::size_t given =
            boost::asio::buffer_copy(buffers, in_.data(), libraryMay(boost::asio::buffer_size(buffers)));
        in_.consume(given);
        if (mode_ == Mode::Frames) frameLeft_ -= given;
        return given;
    }

    void startFill(std::size_t wanted) {
        filling_ = true;
        const std::size_t room = std::max(wanted, chunk_);
        next_.async_read_some(boost::asio::buffer(in_.prepare(room + padding_), room),
                              [this, alive = std::weak_ptr<const char>(alive_)](boost::system::error_code ec, std::size_t n) {
                                  if (alive.expired()) return;  // a read cut short by the stream's end
                                  filling_ = false;
                                  in_.commit(n);
                                  // The fast path first, which stands aside while the library reads;
                                  // what it does, or letting go of it (it may hold the stream's last
                                  // owner), may end the stream, and this with it.
                                  if (auto fast = std::exchange(fastWaiter_, {})) {
                                      fast(ec);
                                      fast = nullptr;
                                      if (alive.expired()) return;
                                  }
                                  if (auto parked = std::exchange(parked_, {})) parked->resume(*this, ec);
                              });
    }

    std::size_t chunk_;
    std::size_t padding_;
    Next next_;
    boost::beast::flat_buffer in_;
    Mode mode_ = Mode::Header;
    unsigned headerEnd_ = 0;       // how much of "\r\n\r\n" the bytes given last ended with
    std::uint64_t frameLeft_ = 0;  // of the frame the library is reading
    bool filling_ = false;
    std::function<void(boost::system::error_code)> fastWaiter_;
    std::unique_ptr<Parked> parked_;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');  // expires with the stream
};

// Beast closes a WebSocket through the layer under it; the read buffer in between adds nothing.
template <class Next>
void teardown(boost::beast::role_type role, FrameReadStream<Next>& stream, boost::beast::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

template <class Next, class Handler>
void async_teardown(boost::beast::role_type role, FrameReadStream<Next>& stream, Handler&& handler) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

}  // namespace QuorvexUtilities::ServerLink::Transport
