#pragma once
// Private to server/net/*.cpp: the layer under a socket's WebSocket stream that lets a burst of
// frames leave in one system call. While corked, what is written is kept and the write is done
// at once; uncork() sends all that was kept with one write. Otherwise a write goes out at once
// or, while a send is out, waits for it, so that a peer that does not read holds the writes up
// as it would without the layer. The owner may also keep() whole frames it framed itself, which
// leave in order with the rest. Every call runs on the stream's thread, and the WebSocket stream
// above makes one write at a time.

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

class CorkedStream {
public:
    using next_layer_type = boost::beast::tcp_stream;
    using executor_type = next_layer_type::executor_type;

    explicit CorkedStream(next_layer_type stream) : next_(std::move(stream)) {}

    executor_type get_executor() noexcept { return next_.get_executor(); }
    next_layer_type& next_layer() noexcept { return next_; }
    const next_layer_type& next_layer() const noexcept { return next_; }

    // What holds the stream: kept alive while a send is out, since writes report done before.
    void ownedBy(std::weak_ptr<const void> owner) { owner_ = std::move(owner); }

    // Writes from here on are kept until uncork(); none while a send is out.
    void cork() {
        if (!sending_) corked_ = true;
    }
    void uncork() {
        corked_ = false;
        if (!kept_.empty() && !sending_) send();
    }

    // Whole frames, sent after what was written or kept before them: on uncork() when corked,
    // after the send that is out, else at once. Dropped once a send failed.
    template <class... Pieces>
    void keep(const Pieces&... pieces) {
        if (failed_) return;
        kept_.reserve(kept_.size() + (std::string_view(pieces).size() + ...));
        (kept_.append(std::string_view(pieces)), ...);
        if (corked_ && kept_.size() >= kSendAt) corked_ = false;
        if (!corked_ && !sending_) send();
    }

    // Bytes reported written that the kernel has not taken yet.
    [[nodiscard]] std::size_t unsent() const { return kept_.size() + out_.size(); }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        return next_.async_read_some(buffers, std::forward<Token>(token));
    }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, std::size_t)>(
            [this](auto handler, const Buffers& data) { write(data, std::move(handler)); }, token, buffers);
    }

private:
    // A burst larger than this leaves without waiting for the rest.
    static constexpr std::size_t kSendAt = 16 * 1024;

    template <class Buffers, class Handler>
    void write(const Buffers& buffers, Handler handler) {
        if (failed_) return complete(std::move(handler), failed_, 0);
        // Even when nothing else waits, the write goes through send(), which writes all of it:
        // a partial write left to the stream above could let kept frames in between.
        const std::size_t bytes = boost::asio::buffer_size(buffers);
        for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers); ++it) {
            const boost::asio::const_buffer piece(*it);
            kept_.append(static_cast<const char*>(piece.data()), piece.size());
        }
        if (corked_) {
            complete(std::move(handler), {}, bytes);
            if (kept_.size() >= kSendAt) {
                corked_ = false;
                send();
            }
            return;
        }
        // Done once the send that takes it has gone.
        auto shared = std::make_shared<Handler>(std::move(handler));
        held_.emplace_back([this, shared, bytes](boost::system::error_code ec) {
            complete(std::move(*shared), ec, ec ? 0 : bytes);
        });
        if (!sending_) send();
    }

    template <class Handler>
    void complete(Handler handler, boost::system::error_code ec, std::size_t bytes) {
        auto executor = boost::asio::get_associated_executor(handler, next_.get_executor());
        boost::asio::post(executor, boost::beast::bind_front_handler(std::move(handler), ec, bytes));
    }

    void send() {
        auto owner = owner_.lock();
        if (!owner) return;  // going: nobody is left to send to
        sending_ = true;
        out_.swap(kept_);
        kept_.clear();
        outHeld_.swap(held_);
        boost::asio::async_write(next_, boost::asio::buffer(out_),
                                 [this, owner = std::move(owner)](boost::system::error_code ec, std::size_t) {
                                     sent(ec);
                                 });
    }

    void sent(boost::system::error_code ec) {
        sending_ = false;
        std::string().swap(out_);  // thousands of sockets at rest keep no buffers
        if (ec && !failed_) {
            failed_ = ec;
            // Frames were reported written: the read side must hear that the connection is gone.
            boost::system::error_code ignored;
            next_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
        }
        std::vector<std::function<void(boost::system::error_code)>> done;
        done.swap(outHeld_);
        for (auto& each : done) each(failed_);
        if (failed_) {
            kept_.clear();
            for (auto& each : held_) each(failed_);
            held_.clear();
            return;
        }
        if ((!kept_.empty() || !held_.empty()) && !corked_) send();
    }

    next_layer_type next_;
    std::weak_ptr<const void> owner_;
    std::string kept_;  // written, not yet sent
    std::string out_;   // being sent
    std::vector<std::function<void(boost::system::error_code)>> held_;     // writes in kept_ still owed
    std::vector<std::function<void(boost::system::error_code)>> outHeld_;  // writes in out_
    bool corked_ = false;
    bool sending_ = false;
    boost::system::error_code failed_;
};

template <class Handler>
void async_teardown(boost::beast::role_type role, CorkedStream& stream, Handler&& handler) {
    using boost::beast::websocket::async_teardown;
    async_teardown(role, stream.next_layer(), std::forward<Handler>(handler));
}

inline void teardown(boost::beast::role_type role, CorkedStream& stream, boost::system::error_code& ec) {
    using boost::beast::websocket::teardown;
    teardown(role, stream.next_layer(), ec);
}

}  // namespace server
