// One WebSocket connection: finishes the handshake, reads frames within the size limit, keeps
// the connection alive with ping frames (dropping a peer silent for the idle time), and writes
// queued frames one at a time. All of that runs on its home thread. The endpoint is called on
// the game loop: opened(), received() and closed() are posted there in the order they happen,
// and what the game loop sends or closes is posted back, in order, to the home thread. What is
// sent in one turn of the home thread is framed here, once that turn's ready handlers have run,
// and leaves in one system call: a frame costs no write operation of the WebSocket stream.

#include "server/net/detail/CorkedStream.h"
#include "server/net/detail/NetImpl.h"
#include "server/net/detail/NetThreadsImpl.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <utility>

namespace server {

namespace {

constexpr auto kHandshakeTime = std::chrono::seconds(10);
// Lists are joined up to about this size, so one frame never holds up the socket for long.
constexpr std::size_t kJoinedFrameBytes = 64 * 1024;

// The head of an unmasked final text frame of `bytes` bytes (RFC 6455, 5.2).
class FrameHeader {
public:
    explicit FrameHeader(std::size_t bytes) {
        bytes_[0] = static_cast<char>(0x81);
        if (bytes < 126) {
            bytes_[1] = static_cast<char>(bytes);
            size_ = 2;
        } else if (bytes <= 0xFFFF) {
            bytes_[1] = 126;
            putBigEndian(bytes, 2);
            size_ = 4;
        } else {
            bytes_[1] = 127;
            putBigEndian(bytes, 8);
            size_ = 10;
        }
    }
    [[nodiscard]] std::string_view view() const { return {bytes_.data(), size_}; }

private:
    void putBigEndian(std::size_t value, std::size_t width) {
        for (std::size_t i = 0; i < width; ++i) {
            bytes_[2 + width - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    }
    std::array<char, 10> bytes_{};
    std::size_t size_ = 0;
};

class SocketSession : public Connection, public SocketLink, public std::enable_shared_from_this<SocketSession> {
public:
    SocketSession(std::shared_ptr<NetServer::Impl> server, beast::tcp_stream stream, SocketEndpoint& endpoint,
                  SocketPeer peer, ConnectionSlot slot)
        : server_(std::move(server)),
          home_(static_cast<boost::asio::io_context&>(stream.get_executor().context())),
          outbox_(server_->threads.impl().outboxOf(home_)),
          ws_(std::move(stream)),
          endpoint_(endpoint),
          peer_(std::move(peer)),
          slot_(std::move(slot)) {}

    ~SocketSession() override {
        if (trackId_ != 0) server_->untrack(trackId_);
    }

    void start(http::request<http::string_body> upgrade) {
        trackId_ = server_->track(weak_from_this());
        ws_.next_layer().ownedBy(weak_from_this());
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = kHandshakeTime;
        timeouts.idle_timeout = server_->limits.socketIdle;
        timeouts.keep_alive_pings = true;  // a ping at half the idle time; no answer by the end: dropped
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, "zembrik-server"); }));
        const std::size_t own = endpoint_.maxFrameBytes();
        ws_.read_message_max(own != 0 ? std::min(own, server_->limits.maxFrameBytes) : server_->limits.maxFrameBytes);
        ws_.async_accept(upgrade, [self = shared_from_this()](const boost::system::error_code& ec) {
            self->onAccept(ec);
        });
    }

    [[nodiscard]] boost::asio::io_context& home() override { return home_; }

    void sendText(std::string text) override {
        if (!onHome()) {
            return post([self = shared_from_this(), text = std::move(text)]() mutable { self->sendText(std::move(text)); });
        }
        if (!open_ || closeRequested_ || !fits(text.size())) return;
        queuedBytes_ += text.size();
        queue_.push_back({std::move(text), {}, {}});
        flushSoon();
    }

    void sendList(std::string_view head, std::string items, std::string_view tail) override {
        if (!onHome()) {
            return post([self = shared_from_this(), head, items = std::move(items), tail]() mutable {
                self->sendList(head, std::move(items), tail);
            });
        }
        const std::size_t bytes = head.size() + items.size() + tail.size();
        if (!open_ || closeRequested_ || !fits(bytes)) return;
        // A list behind the burst's first frame of the same kind takes these items too.
        if (queue_.size() > 1) {
            Frame& last = queue_.back();
            if (last.head.data() == head.data() && last.tail.data() == tail.data() &&
                last.text.size() + items.size() < kJoinedFrameBytes) {
                queuedBytes_ += items.size() + 1;
                last.text += ',';
                last.text += items;
                return;
            }
        }
        queuedBytes_ += bytes;
        queue_.push_back({std::move(items), head, tail});
        flushSoon();
    }

    void close(int code, std::string_view reason) override {
        if (!onHome()) {
            // From here the game loop hears no more frames of this socket, only its closed().
            gameClosed_ = true;
            return post([self = shared_from_this(), code, reason = std::string(reason)] { self->close(code, reason); });
        }
        if (closeRequested_ || finished_) return;
        closeRequested_ = true;
        closeReason_.code = static_cast<std::uint16_t>(code);
        closeReason_.reason = std::string(reason.substr(0, 120));  // a close frame's payload is 125 bytes
        if (open_) startClose();
        // Not yet open: onAccept sees the request.
    }

    [[nodiscard]] const SocketPeer& peer() const override { return peer_; }
    [[nodiscard]] std::uint64_t id() const override { return trackId_; }

    void shutdownNow() override { close(CloseCode::GoingAway, "server shutting down"); }

private:
    // On the game loop itself no hand-off is needed: calls are made where they are.
    [[nodiscard]] bool onHome() const { return server_->onGameLoop(home_) || home_.get_executor().running_in_this_thread(); }

    template <typename Task>
    void post(Task&& task) {
        if (outbox_ != nullptr) {
            if (outbox_->push(std::forward<Task>(task))) server_->wakeAfterTurn(*outbox_);
            return;
        }
        boost::asio::post(home_, std::forward<Task>(task));
    }

    void onAccept(const boost::system::error_code& ec) {
        if (ec) {
            server_->log.line("socket handshake with " + peer_.address + " failed: " + ec.message());
            return finish();
        }
        open_ = true;
        if (!closeRequested_) {
            server_->log.line("socket open for user " + peer_.userId + " from " + peer_.address);
            announced_ = true;
            server_->onGame(home_, [self = shared_from_this()] {
                try {
                    self->endpoint_.opened(self);
                } catch (const std::exception& error) {
                    self->server_->log.line(std::string("socket open handler failed: ") + error.what());
                    self->close(CloseCode::PolicyViolation, "internal error");
                }
            });
        }
        if (closeRequested_) startClose();
        read();
    }

    void read() {
        ws_.async_read(buffer_, [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(const boost::system::error_code& ec) {
        if (ec) {
            if (ec == websocket::error::message_too_big) {
                server_->log.line("socket of user " + peer_.userId + " sent a frame over the limit; closed with 1009");
            } else if (ec == beast::error::timeout) {
                server_->log.line("socket of user " + peer_.userId + " was silent too long; dropped");
            }
            return finish();
        }
        const bool binary = !ws_.got_text();
        std::string frame = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        if (!closeRequested_) {
            server_->onGame(home_, [self = shared_from_this(), frame = std::move(frame), binary] {
                if (self->gameClosed_) return;
                try {
                    self->endpoint_.received(*self, frame, binary);
                } catch (const std::exception& error) {
                    self->server_->log.line(std::string("socket frame handler failed: ") + error.what());
                }
            });
        }
        read();
    }

    bool fits(std::size_t bytes) {
        // What the corked layer holds counts too: it is as unread as what waits here.
        if (queuedBytes_ + ws_.next_layer().unsent() + bytes <= server_->limits.maxQueuedSendBytes) return true;
        server_->log.line("socket of user " + peer_.userId + " is not reading; dropping it");
        abandon();
        return false;
    }

    // What the home thread's other ready handlers send joins this burst.
    void flushSoon() {
        if (flushPending_) return;
        flushPending_ = true;
        boost::asio::post(home_, [self = shared_from_this()] {
            self->flushPending_ = false;
            self->flush();
        });
    }

    // Every queued frame goes to the corked layer, framed as the WebSocket stream would frame a
    // text message of the server's (final, unmasked, uncompressed), and leaves with one write.
    void flush() {
        if (queue_.empty()) return;
        // Past a close frame, sent or received, nothing more may follow.
        if (!ws_.is_open() || closing_) return dropQueued();
        auto& out = ws_.next_layer();
        out.cork();
        for (const Frame& frame : queue_) {
            const FrameHeader header(frame.bytes());
            out.keep(header.view(), frame.head, frame.text, frame.tail);
        }
        dropQueued();
        out.uncork();
    }

    // A peer that does not read would never take a close frame either: the connection goes at
    // once, and with it everything queued. The read side then ends the session.
    void abandon() {
        closeRequested_ = true;
        dropQueued();
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    void dropQueued() {
        queue_.clear();
        queuedBytes_ = 0;
    }

    // What the game loop sent before it closed goes first.
    void startClose() {
        if (closing_ || finished_) return;
        flush();
        closing_ = true;
        ws_.async_close(closeReason_, [self = shared_from_this()](const boost::system::error_code& ec) {
            if (ec) {
                boost::system::error_code ignored;
                beast::get_lowest_layer(self->ws_).socket().close(ignored);
            }
        });
    }

    void finish() {
        if (finished_) return;
        finished_ = true;
        closeRequested_ = true;
        open_ = false;
        if (announced_) {
            // After every frame it read, and once only: finished_ is set for good.
            server_->onGame(home_, [self = shared_from_this()] {
                self->gameClosed_ = true;
                self->server_->log.line("socket closed for user " + self->peer_.userId);
                try {
                    self->endpoint_.closed(*self);
                } catch (const std::exception& error) {
                    self->server_->log.line(std::string("socket close handler failed: ") + error.what());
                }
            });
        }
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    std::shared_ptr<NetServer::Impl> server_;
    boost::asio::io_context& home_;
    TaskBox* outbox_;  // what the game loop sends goes through it, in order
    websocket::stream<CorkedStream> ws_;
    SocketEndpoint& endpoint_;
    SocketPeer peer_;
    ConnectionSlot slot_;
    std::uint64_t trackId_ = 0;
    beast::flat_buffer buffer_;
    // A frame waiting to be written: whole text, or a list's items until it is written.
    struct Frame {
        std::string text;
        std::string_view head, tail;
        [[nodiscard]] std::size_t bytes() const { return head.size() + text.size() + tail.size(); }
    };
    std::deque<Frame> queue_;
    std::size_t queuedBytes_ = 0;
    bool open_ = false;
    bool announced_ = false;
    bool flushPending_ = false;
    bool closeRequested_ = false;
    bool closing_ = false;
    bool finished_ = false;
    websocket::close_reason closeReason_;
    // The game loop's own: set when it closes the socket or hears it closed; frames still on
    // their way to it are dropped then.
    bool gameClosed_ = false;
};

}  // namespace

void startSocketSession(const std::shared_ptr<NetServer::Impl>& server, beast::tcp_stream stream,
                        http::request<http::string_body> upgrade, SocketEndpoint& endpoint, SocketPeer peer,
                        ConnectionSlot slot) {
    auto session =
        std::make_shared<SocketSession>(server, std::move(stream), endpoint, std::move(peer), std::move(slot));
    session->start(std::move(upgrade));
}

}  // namespace server
