// POST /v2/rpc/<id> with a Bearer session token; the body is the payload as a JSON string.
// Answers {"id","payload"} or the error body.

#include "server/module/Modules.h"
#include "server/auth/RequestAuth.h"
#include "server/net/ApiError.h"
#include "server/net/HttpRoutes.h"
#include "server/rpc/Registry.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {
constexpr std::string_view kPrefix = "/v2/rpc/";
}

void installRpcEndpoint(ServerContext& context) {
    context.routes.addPrefix("POST", std::string(kPrefix), [&context](const HttpRequest& request) {
        const auto caller = context.auth.bearer(request);
        if (!caller) return apiError(ErrorCode::Unauthenticated, "auth token invalid");
        const std::string id = request.path.substr(kPrefix.size());
        std::string payload;
        // An empty body is an empty payload; anything else must be one JSON string.
        if (!request.body.empty()) {
            const auto body = nlohmann::ordered_json::parse(request.body, nullptr, false);
            if (!body.is_string()) {
                return apiError(ErrorCode::InvalidArgument, "the body must be the payload as a JSON string");
            }
            payload = body.get<std::string>();
        }
        const auto result = context.rpcs.call({caller->userId, caller->username, RpcTransport::Http, request.origin}, id,
                                              payload);
        if (!result.isOk()) return apiError(result.code, result.message);
        const nlohmann::ordered_json answer = {{"id", id}, {"payload", result.payload}};
        return jsonAnswer(answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    });
}

}  // namespace server
