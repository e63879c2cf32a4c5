/*
 * Builds the JSON request bodies and turns answer bodies into Session, RpcAnswer and ApiError.
 * Optional fields fall back quietly, while a missing essential one throws NetworkError.
 * readApiError is the exception: it runs on answers that have already failed, so it reports an
 * unfit body as nullopt and leaves the error to its caller.
 */
#include "platform/net/HttpWire.h"

#include "platform/net/SessionToken.h"

#include <nlohmann/json.hpp>

namespace QuorvexUtilities::ServerLink::Transport {

namespace {
using nlohmann::json;

json parseObject(const std::string& body, const char* what) {
    // With exceptions switched off, malformed text parses to a discarded value, which is not an
    // object either. One check thus covers both bad JSON and a wrong top-level type.
    auto value = json::parse(body, nullptr, false);
    if (!value.is_object()) throw NetworkError(std::string("the backend's answer to ") + what + " is not a JSON object");
    return value;
}

// Absent fields are normal: a backend may leave out empty strings and false values.
std::string stringField(const json& object, const char* name, std::string fallback = {}) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}
}  // namespace

// nlohmann's nested braces make an object: id "x" gives {"id":"x"}. dump() escapes quotes and
// backslashes.
std::string deviceAuthenticationBody(const std::string& deviceId) { return json{{"id", deviceId}}.dump(); }

std::string rpcBody(const std::string& payload) { return json(payload).dump(); }

std::string accessTokenBody(const std::string& token) { return json{{"token", token}}.dump(); }

Session readSession(const std::string& body) {
    const auto answer = parseObject(body, "the device authentication");
    Session session;
    session.token = stringField(answer, "token");
    // stringField gives an empty string for an absent token or one of another type, so this test
    // catches these cases too.
    if (session.token.empty()) throw NetworkError("the device authentication answered no session token");
    session.refreshToken = stringField(answer, "refresh_token");
    if (const auto created = answer.find("created"); created != answer.end() && created->is_boolean())
        session.created = created->get<bool>();
    // The answer itself does not name the user; the id and name come from the token's claims.
    const auto claims = readSessionClaims(session.token);
    if (!claims) throw NetworkError("the session token is not a JWT that names its user");
    session.userId = claims->userId;
    session.username = claims->username;
    return session;
}

RpcAnswer readRpcAnswer(const std::string& body, const std::string& askedId) {
    const auto answer = parseObject(body, "the RPC");
    const auto payload = answer.find("payload");
    // An absent payload is accepted and becomes an empty string; one of another type, null
    // included, is an error.
    if (payload != answer.end() && !payload->is_string()) throw NetworkError("the RPC answer's payload is not a string");
    return RpcAnswer{stringField(answer, "id", askedId), stringField(answer, "payload")};
}

std::optional<ApiError> readApiError(int httpStatus, const std::string& body) {
    const auto value = json::parse(body, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    const auto code = value.find("code");
    // The integer code is what marks a body as the error record. A proxy's HTML page or other JSON
    // gives nullopt.
    if (code == value.end() || !code->is_number_integer()) return std::nullopt;
    std::string message = stringField(value, "message");
    // "message" is preferred, and "error" fills in when it is absent or empty.
    if (message.empty()) message = stringField(value, "error");
    return ApiError(httpStatus, code->get<int>(), std::move(message));
}

}  // namespace QuorvexUtilities::ServerLink::Transport
