/*
 * Turns the token in an upgrade's query into the peer its socket will carry, or into an API error;
 * a missing token and one without a session end in the same refusal and log line.
 */
#include "server/auth/SocketAdmission.h"

#include "server/net/ApiError.h"

#include <string>

namespace server {

SocketEndpoint::Admission admitSession(const RequestAuth& auth, ServerLog& log, const HttpRequest& upgrade,
                                       std::string_view socketName) {
    const auto token = upgrade.query.get("token");
    auto caller = token ? auth.session(*token) : std::nullopt;
    if (!caller) {
        log.line(std::string(socketName) + " refused from " + upgrade.peer + ": no valid session token");
        return {std::nullopt, apiError(ErrorCode::Unauthenticated, "auth token invalid")};
    }
    return {SocketPeer{std::move(caller->userId), std::move(caller->username), {}, {}}, {}};
}

}  // namespace server
