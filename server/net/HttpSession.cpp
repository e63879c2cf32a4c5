// One HTTP/1.1 connection: reads requests within the limits, hands them to the routes, writes
// the answers, and hands WebSocket upgrades to their endpoint.

#include "protocol/encoding/Percent.h"
#include "server/net/ApiError.h"
#include "server/net/detail/NetImpl.h"

#include <array>
#include <optional>

namespace zembrik::server {

namespace {

constexpr std::size_t kMaxDrainBytes = 8u << 20;
constexpr auto kDrainTime = std::chrono::seconds(2);

std::string text(beast::string_view view) { return std::string(view.data(), view.size()); }

class HttpSession : public Connection, public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(std::shared_ptr<NetServer::Impl> server, tcp::socket socket)
        : server_(std::move(server)), stream_(std::move(socket)) {
        boost::system::error_code ec;
        const auto remote = stream_.socket().remote_endpoint(ec);
        peer_ = ec ? std::string("unknown") : describe(remote);
    }

    void start() {
        id_ = server_->track(weak_from_this());
        server_->log.line("http connection from " + peer_);
        readRequest();
    }

    void shutdownNow() override {
        boost::system::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    ~HttpSession() override {
        if (id_ != 0) server_->untrack(id_);
    }

private:
    void readRequest() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(server_->limits.maxHeaderBytes));
        parser_->body_limit(server_->limits.maxBodyBytes);
        stream_.expires_after(server_->limits.httpIdle);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
                             self->onRead(ec);
                         });
    }

    void onRead(const boost::system::error_code& ec) {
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
        HttpResponse answer;
        try {
            answer = server_->routes.handle(parsed);
        } catch (const std::exception& error) {
            server_->log.line("internal error on " + parsed.method + " " + parsed.path + ": " + error.what());
            answer = apiError(ErrorCode::Internal, "internal error");
        }
        write(answer, request.keep_alive() && !server_->stopping);
    }

    bool toRequest(const http::request<http::string_body>& request, HttpRequest& out) const {
        const std::string target = text(request.target());
        const auto question = target.find('?');
        auto path = QuorvexUtilities::ServerLink::encoding::percentDecode(target.substr(0, question), false);
        auto query = QueryParams::parse(question == std::string::npos ? std::string() : target.substr(question + 1));
        if (!path || !query) return false;
        out.method = text(request.method_string());
        out.path = std::move(*path);
        out.query = std::move(*query);
        out.authorization = text(request[http::field::authorization]);
        out.body = request.body();
        out.peer = peer_;
        return true;
    }

    void upgrade(http::request<http::string_body> request) {
        HttpRequest parsed;
        if (!toRequest(request, parsed)) return refuse(400, "malformed request target");
        const auto endpoint = server_->socketEndpoints.find(parsed.path);
        if (endpoint == server_->socketEndpoints.end() || server_->stopping) {
            return refuse(404, ErrorCode::NotFound, "no such endpoint");
        }
        auto admission = endpoint->second->admit(parsed);
        if (!admission.peer) return refuseWith(admission.refusal);
        admission.peer->address = peer_;
        stream_.expires_never();
        startSocketSession(server_, std::move(stream_), std::move(request), *endpoint->second,
                           std::move(*admission.peer));
    }

    void write(const HttpResponse& answer, bool keepAlive) {
        auto response = std::make_shared<http::response<http::string_body>>();
        response->version(11);
        response->result(static_cast<unsigned>(answer.status));
        response->set(http::field::server, "zembrik-server");
        response->set(http::field::content_type, answer.contentType);
        response->keep_alive(keepAlive);
        response->body() = answer.body;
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

    void refuse(int status, std::string_view message) { refuse(status, ErrorCode::InvalidArgument, message); }

    void refuse(int status, int code, std::string_view message) { refuseWith(apiError(status, code, message)); }

    void refuseWith(const HttpResponse& answer) {
        server_->log.line("http " + std::to_string(answer.status) + " to " + peer_);
        write(answer, false);
    }

    // After an answer that ends the connection, the peer may still be sending a body we refused;
    // reading it away lets the answer arrive instead of a reset.
    void lingeringClose() {
        boost::system::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kDrainTime);
        drain();
    }

    void drain() {
        stream_.async_read_some(boost::asio::buffer(scratch_),
                                [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                                    self->drained_ += n;
                                    if (ec || self->drained_ > kMaxDrainBytes) return self->shutdownNow();
                                    self->drain();
                                });
    }

    std::shared_ptr<NetServer::Impl> server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string peer_;
    std::uint64_t id_ = 0;
    std::array<char, 16384> scratch_{};
    std::size_t drained_ = 0;
};

}  // namespace

void startHttpSession(const std::shared_ptr<NetServer::Impl>& server, tcp::socket socket) {
    std::make_shared<HttpSession>(server, std::move(socket))->start();
}

}  // namespace zembrik::server
