// The games platforms' local stand-in, for the desktop client's sign-in (served with
// --stand-ins only; docs/backend-standins.md):
//   GET /dev/games/token?platform=<google|apple>&id=<player id>&secret=<secret>
//       -> {"token","id","platform"}: the signed identity handle_login takes as its `token`,
//          with `custom_id` = id. The first call for an id makes the account with that secret.

#include "server/accounts/GamesPlatform.h"
#include "server/module/Modules.h"
#include "server/auth/AccountSecret.h"
#include "server/core/ServerLog.h"
#include "server/net/ApiError.h"
#include "server/net/HttpRoutes.h"

#include <nlohmann/json.hpp>

namespace server {

void installGamesPlatformStandIn(ServerContext& context) {
    context.routes.add("GET", "/dev/games/token", [&context](const HttpRequest& request) {
        const std::string platform = request.query.get("platform").value_or("");
        if (!GamesPlatform::knownPlatform(platform)) {
            return apiError(ErrorCode::InvalidArgument, "platform must be google or apple");
        }
        const std::string id = request.query.get("id").value_or("");
        if (!GamesPlatform::validPlayerId(id)) {
            return apiError(ErrorCode::InvalidArgument, "id must be 1-128 printable characters without spaces");
        }
        const std::string secret = request.query.get("secret").value_or("");
        if (!validAccountSecret(secret)) {
            return apiError(ErrorCode::InvalidArgument, "secret must be 16-128 printable characters without spaces");
        }
        const auto identity = context.platform.issueIdentity(platform, id, secret);
        if (!identity) return apiError(ErrorCode::Unauthenticated, "the secret is not this account's");
        context.log.line("games-platform stand-in: signed in a " + platform + " account");
        const nlohmann::ordered_json answer = {{"token", *identity}, {"id", id}, {"platform", platform}};
        return jsonAnswer(answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    });
}

}  // namespace server
