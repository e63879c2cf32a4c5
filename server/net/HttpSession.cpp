// One HTTP/1.1 connection: reads requests within the limits, hands them to the routes, writes
// the answers, and hands WebSocket upgrades to their endpoint. It reads and writes on its home
// thread; the routes and the endpoint's admit() run on the game loop, one request at a time.

#include "protocol/encoding/Percent.h"
#include "server/net/ApiError.h"
#include "server/net/detail/NetImpl.h"
#include "protocol/wire/JsonDepth.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace server {

namespace {

// Bounds on reading away what a peer still sends after the last answer: 8 MiB or two seconds,
// whichever is reached first.
constexpr std::size_t kMaxDrainBytes = 8u << 20;
constexpr auto kDrainTime = std::chrono::seconds(2);

std::string text(beast::string_view view) { return std::string(view.data(), view.size()); }

class HttpSession : public Connection, public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(std::shared_ptr<NetServer::Impl> server, tcp::socket socket, ConnectionSlot slot)
        : server_(std::move(server)),
          home_(static_cast<boost::asio::io_context&>(socket.get_executor().context())),
          stream_(std::move(socket)),
          slot_(std::move(slot)) {
        // The peer may be gone already; this overload reports that in `ec`, where the plain one
        // would throw out of the constructor.
        boost::system::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        peer_ = ec ? std::string("unknown") : describe(remote);
    }

    [[nodiscard]] boost::asio::io_context& home() override { return home_; }

    void start(std::string received, std::optional<ReadRequest> pending) {
        id_ = server_->track(weak_from_this());
        if (!pending) {
            server_->log.line("http connection from " + peer_);
            return readRequest();
        }
        // Moved here from another thread: its user is known, and its request read.
        identified_ = true;
        if (!received.empty()) {  // nothing past the request: no buffer to copy into
            const auto into = buffer_.prepare(received.size());
            std::memcpy(into.data(), received.data(), received.size());
            buffer_.commit(received.size());
        }
        handle(std::move(pending->parsed), pending->keepAlive);
    }

    // Closing the stream cancels a pending read or write; its handler then runs with an error and
    // lets go of its pointer to the session.
    void shutdownNow() override {
        boost::system::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    ~HttpSession() override {
        if (id_ != 0) server_->untrack(id_);
    }

    // True between requests, when not one byte of the next has arrived: bytes may sit in buffer_
    // or already be in the parser, so both are asked. It reads plain members that the home thread
    // writes, so it must be called there.
    [[nodiscard]] bool idle() const override {
        return awaitingRequest_ && buffer_.size() == 0 && parser_ && !parser_->got_some();
    }

private:
    void readRequest() {
        // A Beast parser serves one message, so each request gets a new one. buffer_ is kept, as
        // it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_->limits.maxHeaderBytes));
        parser_->body_limit(server_->limits.maxBodyBytes);
        // One deadline for the wait and the whole request together; bytes that trickle in do not
        // extend it.
        stream_.expires_after(server_->limits.httpIdle);
        awaitingRequest_ = true;
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                             self->onRead(ec);
                         });
    }

    void onRead(const boost::system::error_code& ec) {
        awaitingRequest_ = false;
        if (ec == http::error::body_limit) return refuse(413, "the request body is over the limit of 1 MiB");
        if (ec == http::error::header_limit) return refuse(431, "the request headers are over the limit of 16 KiB");
        if (ec) {
            // A peer that went away or idled out gets no answer; a request that doesn't parse does.
            const bool started = parser_->got_some() && ec != beast::error::timeout &&
                                 ec != http::error::end_of_stream && ec != boost::asio::error::eof &&
                                 ec != boost::asio::error::connection_reset &&
                                 ec != boost::asio::error::operation_aborted;
            if (started) return refuse(400, "malformed HTTP request");
            return shutdownNow();
        }
        auto request = parser_->release();
        if (websocket::is_upgrade(request)) return upgrade(std::move(request));

        HttpRequest parsed;
        if (!toRequest(request, parsed)) return refuse(400, "malformed request target");
        // Every body is JSON; none may make a handler build or walk a tree a megabyte deep.
        if (!QuorvexUtilities::ServerLink::wire::nestingWithin(parsed.body)) {
            return refuse(400, "the body nests deeper than 64 levels");
        }
        const bool keepAlive = request.keep_alive();
        if (!identified_ && !parsed.authorization.empty() && server_->userOf) {
            identified_ = true;
            if (const auto user = server_->userOf(parsed.authorization)) {
                const std::size_t lane = slot_.bindUser(*user);
                // Read there, it reaches the loop after what the user's other connections read.
                if (lane != slot_.lane()) return follow(lane, ReadRequest{std::move(parsed), keepAlive});
            }
        }
        handle(std::move(parsed), keepAlive);
    }

    void handle(HttpRequest parsed, bool keepAlive) {
        server_->onGame(home_, [self = shared_from_this(), parsed = std::move(parsed), keepAlive] {
            auto answer = std::make_shared<HttpResponse>();
            try {
                *answer = self->server_->routes.handle(parsed);
            } catch (const std::exception& error) {
                self->server_->log.line("internal error on " + parsed.method + " " + parsed.path + ": " + error.what());
                *answer = apiError(ErrorCode::Internal, "internal error");
            }
            self->onHome([self, answer, keepAlive] { self->write(*answer, keepAlive && !self->server_->stopping); });
        });
    }

    // Runs `task` on the home thread: at once when the caller is on it.
    template <typename Task>
    void onHome(Task&& task) {
        if (server_->onGameLoop(home_)) {
            task();
        } else {
            // From another thread the task has to be posted, since the stream and the parser are
            // used without a lock.
            boost::asio::post(home_, std::forward<Task>(task));
        }
    }

    bool toRequest(const http::request<http::string_body>& request, HttpRequest& out) const {
        const std::string target = text(request.target());
        // The target is split before decoding, so an escaped question mark stays in the path:
        // "/a%3Fb?x=1" gives the path "/a?b" and the query "x=1".
        const auto question = target.find('?');
        auto path = QuorvexUtilities::ServerLink::encoding::percentDecode(target.substr(0, question), false);
        auto query = QueryParams::parse(question == std::string::npos ? std::string() : target.substr(question + 1));
        if (!path || !query) return false;
        out.method = text(request.method_string());
        out.path = std::move(*path);
        out.query = std::move(*query);
        // A request without this header gives an empty text.
        out.authorization = text(request[http::field::authorization]);
        out.body = request.body();
        out.peer = peer_;
        out.origin = slot_.origin();
        return true;
    }

    void upgrade(http::request<http::string_body> request) {
        HttpRequest parsed;
        if (!toRequest(request, parsed)) return refuse(400, "malformed request target");
        // The lookup runs on the home thread without a lock, so the endpoints must not change
        // while connections are served. `target` is then held by reference across both thread
        // changes, and the endpoint has to outlive them.
        const auto endpoint = server_->socketEndpoints.find(parsed.path);
        if (endpoint == server_->socketEndpoints.end() || server_->stopping) {
            return refuse(404, ErrorCode::NotFound, "no such endpoint");
        }
        SocketEndpoint& target = *endpoint->second;
        server_->onGame(home_, [self = shared_from_this(), parsed = std::move(parsed), request = std::move(request),
                                &target]() mutable {
            auto admission = std::make_shared<SocketEndpoint::Admission>(target.admit(parsed));
            // admit() ran on the game loop; the stream may be touched on the home thread only, so
            // the handover goes back there.
            self->onHome([self, admission, request = std::move(request), &target]() mutable {
                self->admitted(std::move(*admission), std::move(request), target);
            });
        });
    }

    void admitted(SocketEndpoint::Admission admission, http::request<http::string_body> request,
                  SocketEndpoint& endpoint) {
        if (!admission.peer) return refuseWith(admission.refusal);
        admission.peer->address = peer_;
        admission.peer->origin = slot_.origin();
        stream_.expires_never();
        const std::size_t lane = slot_.bindUser(admission.peer->userId);
        if (lane == slot_.lane()) {
            return startSocketSession(server_, std::move(stream_), std::move(request), endpoint,
                                      std::move(*admission.peer), std::move(slot_));
        }
        slot_.moveTo(lane);
        server_->moveConnection(stream_.socket(), lane,
                                [server = server_, request = std::move(request), &endpoint,
                                 peer = std::move(*admission.peer), slot = std::move(slot_)](tcp::socket socket) mutable {
                                    startSocketSession(server, beast::tcp_stream(std::move(socket)), std::move(request),
                                                       endpoint, std::move(peer), std::move(slot));
                                });
    }

    // The connection goes on, `pending` first, on the thread of its user's other connections.
    void follow(std::size_t lane, ReadRequest pending) {
        slot_.moveTo(lane);
        const auto bytes = buffer_.data();
        std::string received(static_cast<const char*>(bytes.data()), bytes.size());
        server_->moveConnection(stream_.socket(), lane,
                                [server = server_, slot = std::move(slot_), received = std::move(received),
                                 pending = std::move(pending)](tcp::socket socket) mutable {
                                    startHttpSession(server, std::move(socket), std::move(slot), std::move(received),
                                                     std::move(pending));
                                });
    }

    void write(const HttpResponse& answer, bool keepAlive) {
        // The write refers to the response until it completes, so the handler below holds a shared
        // pointer to it.
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(11);
        response->result(static_cast<unsigned>(answer.status));
        response->set(http::field::server, "zembrik-server");
        response->set(http::field::content_type, answer.contentType);
        // Needs the version set first, because whether a Connection header is needed depends on
        // it.
        response->keep_alive(keepAlive);
        response->body() = answer.body;
        // Derives Content-Length from the body, so it must follow the assignment of the body.
        response->prepare_payload();
        stream_.expires_after(server_->limits.httpIdle);
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response, keepAlive](const boost::system::error_code& ec,
                                                                           std::size_t) {
                              if (ec) return self->shutdownNow();
                              if (keepAlive) return self->readRequest();
                              self->lingeringClose();
                          });
    }

    // The short form reports InvalidArgument in the body whatever the HTTP status, 413 and 431
    // included.
    void refuse(int status, std::string_view message) { refuse(status, ErrorCode::InvalidArgument, message); }

    void refuse(int status, int code, std::string_view message) { refuseWith(apiError(status, code, message)); }

    void refuseWith(const HttpResponse& answer) {
        server_->log.line("http " + std::to_string(answer.status) + " to " + peer_);
        // The connection isn't kept after a refusal: the rest of an unread body would be taken for
        // the next request.
        write(answer, false);
    }

    // After an answer that ends the connection, the peer may still be sending a body we refused;
    // reading it away lets the answer arrive instead of a reset.
    void lingeringClose() {
        boost::system::error_code ignored;
        // Closes the sending side only, so the peer sees the end of the answer while its own bytes
        // can still be read.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        // Set once, before the first read, so the two seconds bound the whole drain and not each
        // read.
        stream_.expires_after(kDrainTime);
        drain();
    }

    void drain() {
        stream_.async_read_some(boost::asio::buffer(scratch_),
                                [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                                    // The bytes are counted and dropped. 8 MiB is 512 full reads
                                    // of scratch_, so the 513th goes past the limit and closes the
                                    // connection; an end of stream or the deadline closes it
                                    // sooner.
                                    self->drained_ += n;
                                    if (ec || self->drained_ > kMaxDrainBytes) return self->shutdownNow();
                                    self->drain();
                                });
    }

    std::shared_ptr<NetServer::Impl> server_;
    boost::asio::io_context& home_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string peer_;
    ConnectionSlot slot_;
    std::uint64_t id_ = 0;
    bool awaitingRequest_ = false;
    bool identified_ = false;  // its user was looked for once
    std::array<char, 16384> scratch_{};
    std::size_t drained_ = 0;
};

}  // namespace

void startHttpSession(const std::shared_ptr<NetServer::Impl>& server, tcp::socket socket, ConnectionSlot slot,
                      std::string received, std::optional<ReadRequest> pending) {
    std::make_shared<HttpSession>(server, std::move(socket), std::move(slot))
        ->start(std::move(received), std::move(pending));
}

}  // namespace server
