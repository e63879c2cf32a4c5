/*
 * Turns each backend call into an HttpCall and runs it as an HttpExchange on the client's I/O
 * thread. The public methods only build the method, target, authorization and body; send() posts
 * the work to the shared hub and returns an AsyncResult at once. When the answer comes, its status
 * is checked first and its body is read afterwards, both on the I/O thread. Any error on the way,
 * a refused post included, ends in that same result rather than in an exception to the caller.
 */
#include "platform/net/HttpBackendClient.h"

#include "protocol/encoding/Base64.h"
#include "protocol/encoding/Percent.h"
#include "platform/net/HttpExchange.h"
#include "platform/net/HttpWire.h"
#include "platform/net/IoThread.h"
#include "platform/net/WebSocketRealtimeSocket.h"

namespace QuorvexUtilities::ServerLink {

using QuorvexUtilities::ServerLink::encoding::base64Encode;
using QuorvexUtilities::ServerLink::encoding::percentEncode;

std::unique_ptr<BackendClient> makeBackendClient(const BackendClientConfig& config, const TransportTimings& timings) {
    return std::make_unique<Transport::HttpBackendClient>(config, timings);
}

std::unique_ptr<BackendClient> makeBackendClient(const BackendClientConfig& config) {
    return makeBackendClient(config, TransportTimings{});
}

}  // namespace QuorvexUtilities::ServerLink

namespace QuorvexUtilities::ServerLink::Transport {

namespace {
// The comparison is exact: "https" turns TLS on and any other scheme gives plain TCP.
Endpoint endpointOf(const BackendClientConfig& config) {
    return Endpoint{config.scheme == "https", config.host, std::to_string(config.port), config.connectTimeout};
}

std::string bearer(const Session& session) { return "Bearer " + session.token; }

std::string flag(bool value) { return value ? "true" : "false"; }

// Repeats the ids parameter for each friend: "7" and "9" give "/v2/friend?ids=7&ids=9". An empty
// list leaves the bare path.
std::string friendTarget(const std::vector<std::string>& ids) {
    std::string target = "/v2/friend";
    char separator = '?';
    for (const auto& id : ids) {
        target += separator;
        target += "ids=" + percentEncode(id);
        separator = '&';
    }
    return target;
}

// A 2xx answer passes; a non-2xx one is the backend's ApiError when it carries the error record,
// otherwise a NetworkError that names the call and the status.
void checkStatus(const HttpAnswer& answer, const std::string& what) {
    if (answer.status >= 200 && answer.status < 300) return;
    // The backend's own error is preferred because it carries a code that a caller can act on.
    if (auto error = readApiError(answer.status, answer.body)) throw *error;
    throw NetworkError(what + " answered HTTP " + std::to_string(answer.status) + " without an error record");
}
}  // namespace

// The hub must exist before the thread that runs its io_context, so the order of these members in
// the class matters.
HttpBackendClient::HttpBackendClient(const BackendClientConfig& config, const TransportTimings& timings)
    : config_(config),
      timings_(timings),
      hub_(std::make_shared<IoHub>(endpointOf(config), config.caFile)),
      thread_(std::make_unique<IoThread>(hub_)) {}

// Defined here because the header only declares IoHub and IoThread. thread_ is declared last and
// so destroyed first: it ends the hub, which fails the pending calls, while the other members are
// still alive.
HttpBackendClient::~HttpBackendClient() = default;

// Both T and Read are settled by the callers in this file, which is why the template can live
// here. `read` runs later on the I/O thread, so it must own what it captures.
template <typename T, typename Read>
engine::AsyncResult<T> HttpBackendClient::send(HttpCall call, Read read) {
    engine::AsyncResult<T> result(config_.wake);
    // The task holds copies of the hub, the time-out and the result, never `this`, so it can still
    // run while the client is being destroyed.
    const bool posted = hub_->post([hub = hub_, timeout = timings_.requestTimeout, call = std::move(call), read, result] {
        // The name used in errors leaves out the query. Without a '?', find gives npos and substr
        // keeps the whole target.
        const std::string what =
            call.method + " " + call.target.substr(0, call.target.find('?')) + " on " + hub->endpoint().describe();
        HttpExchange::start(
            hub, timeout, call,
            [what, read, result](const HttpAnswer& answer) {
                // A throw from the status check or from `read` is caught by HttpExchange::finish,
                // which hands it to the failure callback below.
                checkStatus(answer, what);
                result.complete(read(answer.body));
            },
            [result](std::exception_ptr error) { result.fail(std::move(error)); });
    });
    // A refused post drops the task, so nobody else would ever complete this result.
    if (!posted) result.fail(std::make_exception_ptr(NetworkError("the backend client was closed")));
    return result;
}

// The answer's body is ignored, but its status is still checked, so an error record still fails
// the result.
engine::AsyncResult<> HttpBackendClient::sendExpectingNothing(HttpCall call) {
    return send<engine::Unit>(std::move(call), [](const std::string&) { return engine::Unit{}; });
}

engine::AsyncResult<Session> HttpBackendClient::authenticateDevice(const std::string& deviceId, bool create) {
    // Basic authorization takes "user:password" in base64; here the server key is the user and the
    // password is empty, hence the trailing colon.
    HttpCall call{"POST", "/v2/account/authenticate/device?create=" + flag(create),
                  "Basic " + base64Encode(config_.serverKey + ":"), deviceAuthenticationBody(deviceId)};
    return send<Session>(std::move(call), [](const std::string& body) { return readSession(body); });
}

std::unique_ptr<RealtimeSocket> HttpBackendClient::createSocket() {
    // The socket gets the hub and not the client, which lets it outlive the client.
    return std::make_unique<WebSocketRealtimeSocket>(hub_, timings_, config_.wake);
}

engine::AsyncResult<RpcAnswer> HttpBackendClient::rpc(const Session& session, const std::string& id,
                                                      const std::string& payload) {
    HttpCall call{"POST", "/v2/rpc/" + percentEncode(id), bearer(session), rpcBody(payload)};
    // The asked id is captured by value, since the caller's string may be gone when the answer is
    // read.
    return send<RpcAnswer>(std::move(call), [id](const std::string& body) { return readRpcAnswer(body, id); });
}

engine::AsyncResult<> HttpBackendClient::addFriends(const Session& session, const std::vector<std::string>& ids) {
    return sendExpectingNothing(HttpCall{"POST", friendTarget(ids), bearer(session), {}});
}

engine::AsyncResult<> HttpBackendClient::deleteFriends(const Session& session, const std::vector<std::string>& ids) {
    return sendExpectingNothing(HttpCall{"DELETE", friendTarget(ids), bearer(session), {}});
}

engine::AsyncResult<> HttpBackendClient::linkFacebook(const Session& session, const std::string& token,
                                                      bool importFriends) {
    return sendExpectingNothing(HttpCall{"POST", "/v2/account/link/facebook?sync=" + flag(importFriends),
                                         bearer(session), accessTokenBody(token)});
}

engine::AsyncResult<> HttpBackendClient::importFacebookFriends(const Session& session, const std::string& token,
                                                               std::optional<bool> reset) {
    std::string target = "/v2/friend/facebook";
    // An unset `reset` leaves the parameter out and so leaves the choice to the backend; false is
    // sent as "reset=false".
    if (reset) target += "?reset=" + flag(*reset);
    return sendExpectingNothing(HttpCall{"POST", std::move(target), bearer(session), accessTokenBody(token)});
}

}  // namespace QuorvexUtilities::ServerLink::Transport
