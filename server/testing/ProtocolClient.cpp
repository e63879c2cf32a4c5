#include "server/testing/ProtocolClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>

namespace zembrik::testing {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using json = nlohmann::json;

std::string base64Encode(const std::string& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const auto n = (static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16) |
                       (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out.push_back(alphabet[(n >> shift) & 63]);
    }
    if (i < bytes.size()) {
        auto n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out.push_back(alphabet[(n >> 18) & 63]);
        out.push_back(alphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string base64UrlDecode(const std::string& text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '-' || c == '+') v = 62;
        else if (c == '_' || c == '/') v = 63;
        else break;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xff));
        }
    }
    return out;
}

std::string urlEncode(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '_' ||
            b == '.' || b == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(digits[b >> 4]);
            out.push_back(digits[b & 15]);
        }
    }
    return out;
}

std::string joinIds(const std::vector<std::string>& ids) {
    std::string query;
    for (const auto& id : ids) query += (query.empty() ? "ids=" : "&ids=") + urlEncode(id);
    return query;
}

SocketAnswer readAnswer(const std::string& raw, const json& envelope) {
    SocketAnswer answer;
    answer.raw = raw;
    if (const auto cid = envelope.find("cid"); cid != envelope.end() && cid->is_string()) answer.cid = cid->get<std::string>();
    if (const auto rpc = envelope.find("rpc"); rpc != envelope.end() && rpc->is_object()) {
        answer.isRpc = true;
        answer.rpcId = rpc->value("id", "");
        answer.payload = rpc->value("payload", "");
    }
    if (envelope.contains("pong")) answer.isPong = true;
    if (const auto error = envelope.find("error"); error != envelope.end() && error->is_object()) {
        answer.isError = true;
        answer.errorCode = error->value("code", 0);
        answer.errorMessage = error->value("message", "");
    }
    return answer;
}

}  // namespace

int HttpReply::errorCode() const {
    const auto parsed = json::parse(body, nullptr, false);
    if (!parsed.is_object()) return -1;
    const auto code = parsed.find("code");
    return code != parsed.end() && code->is_number_integer() ? code->get<int>() : -1;
}

// The socket and everything it received; the stream is only touched on `thread`. Handlers
// hold a plain pointer: the state outlives them, since shutdown() joins the thread before the
// state goes, and destroying the stream and the context drops whatever is still pending.
struct ProtocolClient::SocketState {
    asio::io_context io;
    websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
    std::deque<std::pair<std::string, bool>> outbox;  // text, binary
    bool writing = false;
    bool reading = false;
    std::thread thread;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<ReceivedNotification> notifications;
    std::deque<SocketAnswer> answers;
    bool open = false;
    bool closedByServer = false;
    std::optional<int> closeCode;
    std::atomic<std::uint64_t> nextCid{1};

    void startReading() {
        if (reading) return;
        reading = true;
        read();
    }

    void read() {
        ws.async_read(buffer, [self = this](const beast::error_code& ec, std::size_t) {
            self->onRead(ec);
        });
    }

    void onRead(const beast::error_code& ec) {
        if (ec) {
            const std::lock_guard lock(mutex);
            open = false;
            closedByServer = true;
            if (ec == websocket::error::closed) closeCode = ws.reason().code;
            changed.notify_all();
            return;
        }
        const std::string raw = beast::buffers_to_string(buffer.data());
        buffer.consume(buffer.size());
        deliver(raw);
        read();
    }

    void deliver(const std::string& raw) {
        const auto envelope = json::parse(raw, nullptr, false);
        const std::lock_guard lock(mutex);
        if (envelope.is_object() && envelope.contains("notifications")) {
            const auto& list = envelope["notifications"].value("notifications", json::array());
            for (const auto& n : list) {
                if (!n.is_object()) continue;
                notifications.push_back({n.value("id", ""), n.value("subject", ""), n.value("content", ""),
                                         n.value("code", 0), n.value("sender_id", ""), n.value("create_time", ""),
                                         n.value("persistent", false)});
            }
        } else {
            SocketAnswer unreadable;
            unreadable.raw = raw;
            answers.push_back(envelope.is_object() ? readAnswer(raw, envelope) : std::move(unreadable));
        }
        changed.notify_all();
    }

    void enqueue(std::string frame, bool binary) {
        asio::post(io, [self = this, frame = std::move(frame), binary]() mutable {
            self->outbox.emplace_back(std::move(frame), binary);
            if (!self->writing) self->writeNext();
        });
    }

    void writeNext() {
        if (outbox.empty()) return;
        writing = true;
        ws.binary(outbox.front().second);
        ws.async_write(asio::buffer(outbox.front().first),
                       [self = this](const beast::error_code& ec, std::size_t) {
                           self->writing = false;
                           self->outbox.pop_front();
                           if (ec) {
                               self->outbox.clear();
                               return;
                           }
                           self->writeNext();
                       });
    }

    void markClosed() {
        const std::lock_guard lock(mutex);
        open = false;
        changed.notify_all();
    }

    template <typename Predicate>
    bool waitUntil(std::chrono::milliseconds timeout, Predicate ready) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, ready);
    }

    void shutdown() {
        if (!thread.joinable()) return;
        asio::post(io, [self = this] {
            self->work.reset();
            if (!self->ws.is_open()) return self->markClosed();
            self->ws.async_close(websocket::close_code::normal, [self](const beast::error_code&) { self->markClosed(); });
        });
        // A server that never answers the close must not hang the caller.
        {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(2), [this] { return !open; });
        }
        io.stop();
        thread.join();
    }
};

ProtocolClient::ProtocolClient(Options options) : options_(std::move(options)) {}

ProtocolClient::~ProtocolClient() { closeSocket(); }

namespace {

// One connection: connect, write `bytes`, read one answer. With `readAfterRefusal`, a write that
// the server cuts short (it refused early and reset the rest of a large body) still reads the
// answer the server may have sent.
HttpReply exchange(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout,
                   const std::string& bytes, bool readAfterRefusal) {
    HttpReply reply;
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::error_code ec;
    const auto address = asio::ip::make_address(host, ec);
    if (ec) {
        reply.error = "bad host: " + ec.message();
        return reply;
    }
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64u << 20);
    parser.header_limit(1u << 20);
    stream.expires_after(timeout);
    stream.async_connect(tcp::endpoint(address, port), [&](const beast::error_code& connectError) {
        if (connectError) {
            reply.error = "connect: " + connectError.message();
            return;
        }
        asio::async_write(stream, asio::buffer(bytes), [&](const beast::error_code& writeError, std::size_t) {
            const bool cutShort = writeError == asio::error::connection_reset || writeError == asio::error::broken_pipe;
            if (writeError && !(readAfterRefusal && cutShort)) {
                reply.error = "write: " + writeError.message();
                return;
            }
            http::async_read(stream, buffer, parser, [&](const beast::error_code& readError, std::size_t) {
                if (readError) {
                    reply.error = "read: " + readError.message();
                    return;
                }
                reply.status = static_cast<int>(parser.get().result_int());
                reply.body = parser.get().body();
            });
        });
    });
    io.run();
    return reply;
}

}  // namespace

HttpReply ProtocolClient::send(const RawRequest& request) {
    http::request<http::string_body> message;
    message.method_string(request.method);
    message.target(request.target);
    message.version(11);
    message.set(http::field::host, options_.host + ":" + std::to_string(options_.port));
    for (const auto& [name, value] : request.headers) message.set(name, value);
    message.body() = request.body;
    message.prepare_payload();
    message.keep_alive(false);
    std::ostringstream bytes;
    bytes << message;
    return exchange(options_.host, options_.port, options_.timeout, bytes.str(), true);
}

HttpReply ProtocolClient::sendBytes(const std::string& bytes) {
    return exchange(options_.host, options_.port, options_.timeout, bytes, false);
}

HttpReply ProtocolClient::authenticate(const std::string& deviceId, bool create) {
    RawRequest request;
    request.method = "POST";
    request.target = std::string("/v2/account/authenticate/device?create=") + (create ? "true" : "false");
    request.headers = {{"Authorization", "Basic " + base64Encode(options_.serverKey + ":")},
                       {"Content-Type", "application/json"}};
    request.body = json{{"id", deviceId}}.dump();
    auto reply = send(request);
    if (!reply.ok()) return reply;
    const auto body = json::parse(reply.body, nullptr, false);
    if (!body.is_object() || !body.contains("token")) return reply;
    token_ = body.value("token", "");
    created_ = body.value("created", false);
    const auto firstDot = token_.find('.');
    const auto secondDot = token_.find('.', firstDot + 1);
    if (firstDot != std::string::npos && secondDot != std::string::npos) {
        const auto claims = json::parse(base64UrlDecode(token_.substr(firstDot + 1, secondDot - firstDot - 1)), nullptr, false);
        if (claims.is_object()) {
            userId_ = claims.value("uid", "");
            username_ = claims.value("usn", "");
        }
    }
    return reply;
}

HttpReply ProtocolClient::rpc(const std::string& id, const std::string& payload) {
    RawRequest request;
    request.method = "POST";
    request.target = "/v2/rpc/" + urlEncode(id);
    request.headers = {{"Authorization", bearer()}, {"Content-Type", "application/json"}};
    request.body = json(payload).dump();
    return send(request);
}

std::optional<std::string> ProtocolClient::rpcPayload(const std::string& id, const std::string& payload) {
    const auto reply = rpc(id, payload);
    if (!reply.ok()) return std::nullopt;
    const auto body = json::parse(reply.body, nullptr, false);
    if (!body.is_object() || !body.contains("payload") || !body["payload"].is_string()) return std::nullopt;
    return body["payload"].get<std::string>();
}

HttpReply ProtocolClient::addFriends(const std::vector<std::string>& ids) {
    return send({"POST", "/v2/friend?" + joinIds(ids), {{"Authorization", bearer()}}, ""});
}

HttpReply ProtocolClient::removeFriends(const std::vector<std::string>& ids) {
    return send({"DELETE", "/v2/friend?" + joinIds(ids), {{"Authorization", bearer()}}, ""});
}

HttpReply ProtocolClient::linkFacebook(const std::string& accessToken, bool sync) {
    return send({"POST", std::string("/v2/account/link/facebook?sync=") + (sync ? "true" : "false"),
                 {{"Authorization", bearer()}, {"Content-Type", "application/json"}},
                 json{{"token", accessToken}}.dump()});
}

HttpReply ProtocolClient::importFacebookFriends(const std::string& accessToken, bool reset) {
    return send({"POST", std::string("/v2/friend/facebook?reset=") + (reset ? "true" : "false"),
                 {{"Authorization", bearer()}, {"Content-Type", "application/json"}},
                 json{{"token", accessToken}}.dump()});
}

namespace {
std::string standInSecret(const std::string& given, const std::string& accountId) {
    return given.empty() ? "test-secret-for-" + accountId : given;
}

std::optional<std::string> tokenFrom(const HttpReply& reply) {
    if (!reply.ok()) return std::nullopt;
    const auto body = json::parse(reply.body, nullptr, false);
    if (!body.is_object() || !body.contains("token")) return std::nullopt;
    return body.value("token", "");
}
}  // namespace

std::optional<std::string> ProtocolClient::socialToken(const std::string& socialId, const std::string& name,
                                                       const std::vector<std::string>& friends,
                                                       const std::string& secret) {
    std::string target = "/dev/social/token?id=" + urlEncode(socialId) + "&secret=" +
                         urlEncode(standInSecret(secret, socialId)) + "&name=" + urlEncode(name);
    if (!friends.empty()) {
        std::string list;
        for (const auto& f : friends) list += (list.empty() ? "" : ",") + f;
        target += "&friends=" + urlEncode(list);
    }
    return tokenFrom(send({"GET", target, {}, ""}));
}

std::optional<std::string> ProtocolClient::platformIdentity(const std::string& platform, const std::string& playerId,
                                                            const std::string& secret) {
    return tokenFrom(send({"GET",
                           "/dev/games/token?platform=" + urlEncode(platform) + "&id=" + urlEncode(playerId) +
                               "&secret=" + urlEncode(standInSecret(secret, playerId)),
                           {},
                           ""}));
}

HttpReply ProtocolClient::connectSocket() { return connectSocketAt("/ws?lang=en&status=true&token=" + urlEncode(token_)); }

HttpReply ProtocolClient::connectSocketAt(const std::string& target) {
    closeSocket();
    auto state = std::make_unique<SocketState>();
    HttpReply reply;
    beast::error_code ec;
    const auto address = asio::ip::make_address(options_.host, ec);
    if (ec) {
        reply.error = "bad host: " + ec.message();
        return reply;
    }
    websocket::response_type response;
    auto& lowest = beast::get_lowest_layer(state->ws);
    lowest.expires_after(options_.timeout);
    state->ws.read_message_max(64u << 20);
    const std::string host = options_.host + ":" + std::to_string(options_.port);
    lowest.async_connect(tcp::endpoint(address, options_.port), [&](const beast::error_code& connectError) {
        if (connectError) {
            reply.error = "connect: " + connectError.message();
            return;
        }
        state->ws.async_handshake(response, host, target, [&](const beast::error_code& handshakeError) {
            reply.status = static_cast<int>(response.result_int());
            reply.body = response.body();
            if (handshakeError && reply.status == 101) reply.status = 0;
            if (handshakeError) reply.error = "handshake: " + handshakeError.message();
        });
    });
    state->io.run();
    if (reply.status != 101) return reply;

    lowest.expires_never();
    state->io.restart();
    state->work.emplace(state->io.get_executor());
    state->open = true;
    if (options_.readSocket) state->startReading();
    state->thread = std::thread([s = state.get()] { s->io.run(); });
    socket_ = std::move(state);
    return reply;
}

bool ProtocolClient::socketOpen() const {
    if (!socket_) return false;
    const std::lock_guard lock(socket_->mutex);
    return socket_->open;
}

void ProtocolClient::sendFrame(std::string text) {
    if (socket_) socket_->enqueue(std::move(text), false);
}

void ProtocolClient::sendBinaryFrame(std::string bytes) {
    if (socket_) socket_->enqueue(std::move(bytes), true);
}

std::optional<SocketAnswer> ProtocolClient::socketRpc(const std::string& id, const std::string& payload) {
    if (!socket_) return std::nullopt;
    const std::string cid = std::to_string(socket_->nextCid++);
    sendFrame(json{{"cid", cid}, {"rpc", {{"id", id}, {"payload", payload}}}}.dump());
    return waitForAnswer(cid);
}

bool ProtocolClient::ping() {
    if (!socket_) return false;
    const std::string cid = std::to_string(socket_->nextCid++);
    sendFrame(json{{"cid", cid}, {"ping", json::object()}}.dump());
    const auto answer = waitForAnswer(cid);
    return answer && answer->isPong;
}

std::optional<SocketAnswer> ProtocolClient::waitForAnswer(const std::string& cid) {
    if (!socket_) return std::nullopt;
    auto& s = *socket_;
    std::optional<SocketAnswer> found;
    s.waitUntil(options_.timeout, [&] {
        for (auto it = s.answers.begin(); it != s.answers.end(); ++it) {
            if (it->cid == cid) {
                found = std::move(*it);
                s.answers.erase(it);
                return true;
            }
        }
        return !s.open;
    });
    return found;
}

std::optional<SocketAnswer> ProtocolClient::waitForUncorrelated() {
    if (!socket_) return std::nullopt;
    auto& s = *socket_;
    std::optional<SocketAnswer> found;
    s.waitUntil(options_.timeout, [&] {
        for (auto it = s.answers.begin(); it != s.answers.end(); ++it) {
            if (!it->cid) {
                found = std::move(*it);
                s.answers.erase(it);
                return true;
            }
        }
        return !s.open;
    });
    return found;
}

std::optional<ReceivedNotification> ProtocolClient::waitForNotification(const std::string& subject) {
    return waitForNotification([&subject](const ReceivedNotification& n) { return n.subject == subject; });
}

std::optional<ReceivedNotification> ProtocolClient::waitForNotification(
    const std::function<bool(const ReceivedNotification&)>& matches) {
    if (!socket_) return std::nullopt;
    auto& s = *socket_;
    std::optional<ReceivedNotification> found;
    s.waitUntil(options_.timeout, [&] {
        for (auto it = s.notifications.begin(); it != s.notifications.end(); ++it) {
            if (matches(*it)) {
                found = std::move(*it);
                s.notifications.erase(it);
                return true;
            }
        }
        return !s.open;
    });
    return found;
}

std::vector<ReceivedNotification> ProtocolClient::takeNotifications() {
    if (!socket_) return {};
    const std::lock_guard lock(socket_->mutex);
    std::vector<ReceivedNotification> all(socket_->notifications.begin(), socket_->notifications.end());
    socket_->notifications.clear();
    return all;
}

std::optional<int> ProtocolClient::waitForClose() {
    if (!socket_) return std::nullopt;
    auto& s = *socket_;
    if (!s.waitUntil(options_.timeout, [&] { return s.closedByServer; })) return std::nullopt;
    const std::lock_guard lock(s.mutex);
    return s.closeCode.value_or(0);
}

void ProtocolClient::resumeReading() {
    if (!socket_) return;
    asio::post(socket_->io, [state = socket_.get()] { state->startReading(); });
}

void ProtocolClient::closeSocket() {
    if (!socket_) return;
    socket_->shutdown();
    socket_.reset();
}

}  // namespace zembrik::testing
