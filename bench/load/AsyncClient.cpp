#include "bench/load/AsyncClient.h"

#include "protocol/encoding/Base64.h"
#include "protocol/encoding/Percent.h"
#include "server/testing/HttpExchange.h"
#include "server/testing/LocalAddress.h"
#include "server/testing/SocketJson.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>

namespace bench {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using QuorvexUtilities::ServerLink::encoding::base64Encode;
using QuorvexUtilities::ServerLink::encoding::percentEncode;

namespace {

auto const& kAwait = asio::use_awaitable;

std::string step(const char* what, const beast::error_code& ec) { return std::string(what) + ": " + ec.message(); }

}  // namespace

struct AsyncClient::Socket {
    explicit Socket(asio::io_context& io) : ws(io) {}
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
};

AsyncClient::AsyncClient(asio::io_context& io, Options options, FrameReader& reader)
    : io_(io), options_(std::move(options)), reader_(reader), wait_(options_.signInTimeout) {}

AsyncClient::~AsyncClient() = default;

asio::awaitable<std::string> AsyncClient::authenticate(const std::string& deviceId) {
    server::testing::RawRequest request;
    request.method = "POST";
    request.target = "/v2/account/authenticate/device?create=true";
    request.headers = {{"Authorization", "Basic " + base64Encode(options_.serverKey + ":")},
                       {"Content-Type", "application/json"}};
    request.body = R"({"id":")" + deviceId + R"("})";
    const std::string bytes = server::testing::requestBytes(request, options_.host + ":" + std::to_string(options_.port));

    beast::error_code ec;
    const auto address = asio::ip::make_address(options_.host, ec);
    if (ec) co_return step("bad host", ec);
    beast::tcp_stream stream(io_);
    stream.expires_after(options_.signInTimeout);
    if (const auto bound = server::testing::bindLocal(stream.socket(), options_.from)) co_return step("bind", bound);
    co_await stream.async_connect(tcp::endpoint(address, options_.port), asio::redirect_error(kAwait, ec));
    if (ec) co_return step("connect", ec);
    co_await asio::async_write(stream, asio::buffer(bytes), asio::redirect_error(kAwait, ec));
    if (ec) co_return step("write", ec);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    co_await http::async_read(stream, buffer, response, asio::redirect_error(kAwait, ec));
    if (ec) co_return step("read", ec);
    if (response.result_int() != 200) co_return std::to_string(response.result_int()) + " " + response.body();
    auto session = server::testing::readSession(response.body());
    if (!session) co_return "no token in the answer";
    token_ = std::move(session->token);
    userId_ = std::move(session->userId);
    co_return "";
}

asio::awaitable<std::string> AsyncClient::connectSocket() {
    beast::error_code ec;
    const auto address = asio::ip::make_address(options_.host, ec);
    if (ec) co_return step("bad host", ec);
    socket_ = std::make_unique<Socket>(io_);
    auto& ws = socket_->ws;
    auto& lowest = beast::get_lowest_layer(ws);
    lowest.expires_after(options_.signInTimeout);
    if (const auto bound = server::testing::bindLocal(lowest.socket(), options_.from)) co_return step("socket bind", bound);
    co_await lowest.async_connect(tcp::endpoint(address, options_.port), asio::redirect_error(kAwait, ec));
    if (ec) co_return step("socket connect", ec);
    websocket::response_type response;
    const std::string target = "/ws?lang=en&status=true&token=" + percentEncode(token_);
    co_await ws.async_handshake(response, options_.host + ":" + std::to_string(options_.port), target,
                                asio::redirect_error(kAwait, ec));
    if (ec) co_return step("socket refused", ec) + " (" + std::to_string(response.result_int()) + ")";
    // From here the stream's own time-outs bound the closing handshake; reads wait as long as play goes.
    lowest.expires_never();
    auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.handshake_timeout = options_.timeout;
    ws.set_option(timeouts);
    ws.read_message_max(64u << 20);
    open_ = true;
    reading_ = true;
    asio::co_spawn(io_, readAll(), asio::detached);
    co_return "";
}

asio::awaitable<void> AsyncClient::readAll() {
    auto& s = *socket_;
    for (;;) {
        beast::error_code ec;
        co_await s.ws.async_read(s.buffer, asio::redirect_error(kAwait, ec));
        if (ec) break;
        const auto bytes = s.buffer.data();  // a flat buffer: one piece
        reader_.read(std::string_view(static_cast<const char*>(bytes.data()), bytes.size()), userId_, notifications_,
                     answers_);
        s.buffer.consume(s.buffer.size());
        arrived_.notify();
    }
    open_ = false;
    reading_ = false;
    outbox_.clear();
    arrived_.notify();
}

void AsyncClient::sendFrame(std::string text) {
    if (!open_) return;
    outbox_.push_back(std::move(text));
    if (writing_) return;
    writing_ = true;
    writeFront();
}

// A plain completion chain rather than a coroutine a burst: a move's frame costs no frame of its own.
void AsyncClient::writeFront() {
    if (outbox_.empty() || !open_) {
        writing_ = false;
        arrived_.notify();
        return;
    }
    socket_->ws.async_write(asio::buffer(outbox_.front()), [this](const beast::error_code& ec, std::size_t) {
        if (ec) outbox_.clear();
        else outbox_.pop_front();
        writeFront();
    });
}

asio::awaitable<std::optional<SocketAnswer>> AsyncClient::socketRpc(const std::string& id, const std::string& payload) {
    const std::string cid = std::to_string(nextCid_++);
    sendFrame(server::testing::rpcFrame(cid, id, payload));
    co_return co_await waitForAnswer(cid);
}

asio::awaitable<std::optional<SocketAnswer>> AsyncClient::waitForAnswer(const std::string& cid) {
    std::optional<SocketAnswer> found;
    co_await arrived_.until(
        [&] {
            if (found) return true;
            for (auto it = answers_.begin(); it != answers_.end(); ++it) {
                if (it->cid == cid) {
                    found = std::move(*it);
                    answers_.erase(it);
                    return true;
                }
            }
            return !open_;
        },
        Clock::now() + wait_);
    co_return found;
}

bool AsyncClient::holds(const Match& matches) const {
    return std::any_of(notifications_.begin(), notifications_.end(), matches);
}

asio::awaitable<std::optional<Note>> AsyncClient::waitForNotification(const Match& matches) {
    co_return co_await waitForNotification(matches, Clock::now() + wait_);
}

asio::awaitable<std::optional<Note>> AsyncClient::waitForNotification(const Match& matches,
                                                                      Clock::time_point deadline) {
    std::optional<Note> found;
    co_await arrived_.until(
        [&] {
            if (found) return true;
            for (auto it = notifications_.begin(); it != notifications_.end(); ++it) {
                if (matches(*it)) {
                    found = std::move(*it);
                    notifications_.erase(it);
                    return true;
                }
            }
            return !open_;
        },
        deadline);
    co_return found;
}

asio::awaitable<void> AsyncClient::closeSocket() {
    if (!socket_) co_return;
    // What is still queued goes first, so that a last RPC reaches the server.
    co_await arrived_.until([this] { return !writing_; }, Clock::now() + wait_);
    if (open_) {
        open_ = false;
        beast::error_code ec;
        co_await socket_->ws.async_close(websocket::close_code::normal, asio::redirect_error(kAwait, ec));
    }
    if (!co_await arrived_.until([this] { return !reading_; }, Clock::now() + wait_)) {
        beast::get_lowest_layer(socket_->ws).close();
        co_await arrived_.until([this] { return !reading_; }, Clock::now() + wait_);
    }
}

}  // namespace bench
