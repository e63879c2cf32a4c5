// POST /v2/account/authenticate/device?create=<bool>: the server key as HTTP Basic, the body
// {"id":"<device id>"}; answers the session.

#include "server/accounts/Accounts.h"
#include "server/module/Modules.h"
#include "server/module/RateLimits.h"
#include "server/auth/RequestAuth.h"
#include "server/auth/SessionTokens.h"
#include "server/core/ServerLog.h"
#include "server/net/ApiError.h"
#include "server/net/HttpRoutes.h"
#include "server/net/BoolParam.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {
constexpr std::size_t kMinDeviceId = 10;
constexpr std::size_t kMaxDeviceId = 128;
}  // namespace

void installDeviceAuth(ServerContext& context) {
    context.routes.add("POST", "/v2/account/authenticate/device", [&context](const HttpRequest& request) {
        // Comes first, so a caller without the key gets no answer about the body or about which
        // devices are known.
        if (!context.auth.hasServerKey(request)) {
            return apiError(ErrorCode::Unauthenticated, "server key invalid");
        }
        // An absent parameter counts as true. The result is optional: empty means unreadable text,
        // whereas create=false is a valid value, read later through *create.
        const auto create = boolParam(request.query, "create", true);
        if (!create) return apiError(ErrorCode::InvalidArgument, "create must be true or false");
        // With exceptions switched off, malformed JSON gives a discarded value, which is not an
        // object and so is refused by the next check.
        const auto body = nlohmann::ordered_json::parse(request.body, nullptr, false);
        if (!body.is_object()) return apiError(ErrorCode::InvalidArgument, "the body must be a JSON object");
        const auto id = body.find("id");
        if (id == body.end() || !id->is_string()) return apiError(ErrorCode::InvalidArgument, "device id missing");
        // A reference into `body`, which must therefore live as long as deviceId is used.
        const auto& deviceId = id->get_ref<const std::string&>();
        if (deviceId.size() < kMinDeviceId || deviceId.size() > kMaxDeviceId) {
            return apiError(ErrorCode::InvalidArgument, "device id invalid, must be 10-128 bytes");
        }
        // Looked up without creating first, so that known devices sign in without using up the
        // new-account allowance of their origin.
        auto login = context.accounts.authenticateDevice(deviceId, false);
        if (!login && *create) {
            if (!context.rateLimits.newAccounts.take(request.origin)) {
                return apiError(ErrorCode::ResourceExhausted, "too many new accounts from this address; try again later");
            }
            login = context.accounts.authenticateDevice(deviceId, true);
        }
        // Reached without a login only when the device is unknown and create=false.
        if (!login) return apiError(ErrorCode::NotFound, "user account not found");
        // The generation goes into the tokens so that Accounts::moveDevices can end these sessions
        // later.
        const auto tokens = context.tokens.issue(login->userId, login->username, login->sessionGeneration);
        context.log.line("device authentication from " + request.peer + ": user " + login->userId +
                         (login->created ? " (new)" : ""));
        const nlohmann::ordered_json answer = {
            {"created", login->created}, {"token", tokens.token}, {"refresh_token", tokens.refreshToken}};
        return jsonAnswer(answer.dump());
    });
}

}  // namespace server
