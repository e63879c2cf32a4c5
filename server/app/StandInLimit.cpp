// Every stand-in (all of them live under /dev/) shares one per-address budget of calls: each
// call may create accounts or sign tokens, so a flood must not run unchecked.

#include "server/module/Modules.h"
#include "server/module/RateLimits.h"
#include "server/net/ApiError.h"
#include "server/net/HttpRoutes.h"

namespace server {

void installStandInLimit(ServerContext& context) {
    context.routes.guardPrefix("/dev/", [&calls = context.rateLimits.standInCalls](const HttpRequest& request)
                                            -> std::optional<HttpResponse> {
        if (calls.take(request.origin)) return std::nullopt;
        return apiError(ErrorCode::ResourceExhausted, "too many stand-in calls from this address; try again later");
    });
}

}  // namespace server
