/*
 * Speaks the server's protocol for tests over HTTP and one WebSocket. HTTP calls build a request
 * and pass through send(), each on a new connection; authenticate() keeps the token that bearer()
 * puts into later calls. Socket calls hand frames to SocketState, whose thread fills queues of
 * answers and notifications. The waits search those queues, remove the first entry that fits and
 * leave the rest for other waits. Without a socket, the socket calls return empty or do nothing.
 */
#include "server/testing/ProtocolClient.h"

#include "protocol/encoding/Base64.h"
#include "protocol/encoding/Percent.h"
#include "server/testing/HttpExchange.h"
#include "server/testing/SocketJson.h"
#include "server/testing/detail/ClientSocket.h"

#include <nlohmann/json.hpp>

namespace server::testing {

namespace {

using json = nlohmann::json;
using QuorvexUtilities::ServerLink::encoding::base64Encode;
using QuorvexUtilities::ServerLink::encoding::percentEncode;

// {"a", "b"} gives "ids=a&ids=b"; an empty list gives an empty string, so the request then has no
// ids at all.
std::string joinIds(const std::vector<std::string>& ids) {
    std::string query;
    for (const auto& id : ids) query += (query.empty() ? "ids=" : "&ids=") + percentEncode(id);
    return query;
}

// The same id gives the same secret each time, so separate calls for one account agree: "ann"
// gives "test-secret-for-ann".
std::string standInSecret(const std::string& given, const std::string& accountId) {
    return given.empty() ? "test-secret-for-" + accountId : given;
}

std::optional<std::string> tokenFrom(const HttpReply& reply) {
    if (!reply.ok()) return std::nullopt;
    // With false as the third argument a bad body yields a discarded value instead of an
    // exception, and is_object() then rejects it.
    const auto body = json::parse(reply.body, nullptr, false);
    if (!body.is_object() || !body.contains("token")) return std::nullopt;
    return body.value("token", "");
}

}  // namespace

ProtocolClient::ProtocolClient(Options options) : options_(std::move(options)) {}

ProtocolClient::~ProtocolClient() { closeSocket(); }

// Passes true for readAfterRefusal, so an early refusal of a large body is still read as an
// answer.
HttpReply ProtocolClient::send(const RawRequest& request) {
    const std::string bytes = requestBytes(request, options_.host + ":" + std::to_string(options_.port));
    return exchange(options_.host, options_.port, options_.from, options_.timeout, bytes, true);
}

// Passes false for readAfterRefusal: a connection cut during the write is reported as a write
// error.
HttpReply ProtocolClient::sendBytes(const std::string& bytes) {
    return exchange(options_.host, options_.port, options_.from, options_.timeout, bytes, false);
}

// The server key goes in as the Basic user name with an empty password, hence the trailing colon.
// The session fields change only after a successful reply that readSession() can read; otherwise
// the earlier token and user stay in use.
HttpReply ProtocolClient::authenticate(const std::string& deviceId, bool create) {
    RawRequest request;
    request.method = "POST";
    request.target = std::string("/v2/account/authenticate/device?create=") + (create ? "true" : "false");
    request.headers = {{"Authorization", "Basic " + base64Encode(options_.serverKey + ":")},
                       {"Content-Type", "application/json"}};
    request.body = json{{"id", deviceId}}.dump();
    auto reply = send(request);
    if (!reply.ok()) return reply;
    auto session = readSession(reply.body);
    // The reply still carries its success status here, so a caller that needs the session must
    // look beyond ok().
    if (!session) return reply;
    token_ = std::move(session->token);
    created_ = session->created;
    userId_ = std::move(session->userId);
    username_ = std::move(session->username);
    return reply;
}

HttpReply ProtocolClient::rpc(const std::string& id, const std::string& payload) {
    RawRequest request;
    request.method = "POST";
    request.target = "/v2/rpc/" + percentEncode(id);
    request.headers = {{"Authorization", bearer()}, {"Content-Type", "application/json"}};
    // The payload is wrapped as a JSON string, not embedded as an object: {"a":1} is sent as
    // "{\"a\":1}".
    request.body = json(payload).dump();
    return send(request);
}

// A failed call, a body that is not JSON and a payload that is not a string all give nullopt; use
// rpc() to tell them apart.
std::optional<std::string> ProtocolClient::rpcPayload(const std::string& id, const std::string& payload) {
    const auto reply = rpc(id, payload);
    if (!reply.ok()) return std::nullopt;
    const auto body = json::parse(reply.body, nullptr, false);
    if (!body.is_object() || !body.contains("payload") || !body["payload"].is_string()) return std::nullopt;
    return body["payload"].get<std::string>();
}

// The ids travel in the query and the body stays empty.
HttpReply ProtocolClient::addFriends(const std::vector<std::string>& ids) {
    return send({"POST", "/v2/friend?" + joinIds(ids), {{"Authorization", bearer()}}, ""});
}

HttpReply ProtocolClient::removeFriends(const std::vector<std::string>& ids) {
    return send({"DELETE", "/v2/friend?" + joinIds(ids), {{"Authorization", bearer()}}, ""});
}

// The flag goes in the query, the access token in the JSON body; the bearer token names the
// session that is being linked.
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

std::optional<std::string> ProtocolClient::socialToken(const std::string& socialId, const std::string& name,
                                                       const std::vector<std::string>& friends,
                                                       const std::string& secret) {
    // Each value is encoded on its own, so an & or = inside a name cannot split the query.
    std::string target = "/dev/social/token?id=" + percentEncode(socialId) + "&secret=" +
                         percentEncode(standInSecret(secret, socialId)) + "&name=" + percentEncode(name);
    if (!friends.empty()) {
        std::string list;
        // The list is joined first and encoded as one value: {"a", "b"} becomes "a,b". A comma
        // inside an id is not marked apart from the separators.
        for (const auto& f : friends) list += (list.empty() ? "" : ",") + f;
        target += "&friends=" + percentEncode(list);
    }
    return tokenFrom(send({"GET", target, {}, ""}));
}

std::optional<std::string> ProtocolClient::platformIdentity(const std::string& platform, const std::string& playerId,
                                                            const std::string& secret) {
    return tokenFrom(send({"GET",
                           "/dev/games/token?platform=" + percentEncode(platform) + "&id=" + percentEncode(playerId) +
                               "&secret=" + percentEncode(standInSecret(secret, playerId)),
                           {},
                           ""}));
}

// The old socket is closed before the new attempt, so a refused connection leaves the client with
// no socket. The new state is kept only on a 101; otherwise it is destroyed here, before its
// thread was ever started.
HttpReply ProtocolClient::connectSocketAt(const std::string& target) {
    closeSocket();
    auto state = std::make_unique<SocketState>();
    HttpReply reply = state->connect(options_, target);
    if (reply.status == 101) socket_ = std::move(state);
    return reply;
}

HttpReply ProtocolClient::connectSocket() { return connectSocketAt("/ws?lang=en&status=true&token=" + percentEncode(token_)); }

bool ProtocolClient::socketOpen() const {
    if (!socket_) return false;
    // The socket's thread shares this state, so the flag is read under the mutex.
    const std::lock_guard lock(socket_->mutex);
    return socket_->open;
}

// The second argument of enqueue() marks a binary frame. Without a socket the frame is dropped
// silently.
void ProtocolClient::sendFrame(std::string text) {
    if (socket_) socket_->enqueue(std::move(text), false);
}

void ProtocolClient::sendBinaryFrame(std::string bytes) {
    if (socket_) socket_->enqueue(std::move(bytes), true);
}

std::optional<SocketAnswer> ProtocolClient::socketRpc(const std::string& id, const std::string& payload) {
    if (!socket_) return std::nullopt;
    // The counter belongs to the connection, so its cids pair answers with requests on this socket
    // only.
    const std::string cid = std::to_string(socket_->nextCid++);
    sendFrame(rpcFrame(cid, id, payload));
    return waitForAnswer(cid);
}

bool ProtocolClient::ping() {
    if (!socket_) return false;
    const std::string cid = std::to_string(socket_->nextCid++);
    sendFrame(pingFrame(cid));
    const auto answer = waitForAnswer(cid);
    // An error envelope with the same cid also ends the wait, but counts as no pong.
    return answer && answer->isPong;
}

// The predicate does the taking itself: it moves the match out, erases it and returns at once,
// since the erase makes the iterator invalid. The queue is searched before the open flag is
// tested, so an answer that arrived before the socket closed is still found. A closed socket ends
// the wait early with nullopt.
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

// Works like waitForAnswer(), but takes the oldest answer without a cid; answers that have one
// stay queued for their own callers.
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

// The queue is searched from the front at each check, so matches may see the same notification
// several times and should depend on nothing but its argument.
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
    // Copy and clear happen under one lock, so a notification arriving in between cannot be lost.
    const std::lock_guard lock(socket_->mutex);
    std::vector<ReceivedNotification> all(socket_->notifications.begin(), socket_->notifications.end());
    socket_->notifications.clear();
    return all;
}

// Nullopt means a time-out or no socket; 0 means the server closed without a close code on record.
std::optional<int> ProtocolClient::waitForClose() {
    if (!socket_) return std::nullopt;
    auto& s = *socket_;
    if (!s.waitUntil(options_.timeout, [&] { return s.closedByServer; })) return std::nullopt;
    const std::lock_guard lock(s.mutex);
    return s.closeCode.value_or(0);
}

void ProtocolClient::resumeReading() {
    if (!socket_) return;
    // Posted so that startReading() runs on the thread that runs io, not on the caller's. This is
    // for sockets opened with readSocket false; otherwise connect() has already started the
    // reading.
    boost::asio::post(socket_->io, [state = socket_.get()] { state->startReading(); });
}

// shutdown() must come before reset(), because the socket's thread runs on the io_context inside
// the state being destroyed. A second call finds no socket and returns.
void ProtocolClient::closeSocket() {
    if (!socket_) return;
    socket_->shutdown();
    socket_.reset();
}

}  // namespace server::testing
