// What the client's splash asks before it signs in, both without a session:
//   GET /startup/server?version=<app version> -> {"server":"<name>"} ("dev" or "prod");
//   GET /startup/version -> {"force_update_version","soft_update_version","android_url","ios_url"}.
// The answers come from the server's options.

#include "server/module/Modules.h"
#include "server/net/ApiError.h"
#include "server/net/HttpRoutes.h"
#include "server/rpc/Payload.h"
#include "protocol/records/StartupRecords.h"

namespace server {

void installStartupEndpoints(ServerContext& context) {
    context.routes.add("GET", "/startup/server", [&context](const HttpRequest&) {
        return jsonAnswer(writePayload(records::ServerSelectionResponse{context.options.startup.server}));
    });
    context.routes.add("GET", "/startup/version", [&context](const HttpRequest&) {
        const auto& startup = context.options.startup;
        return jsonAnswer(writePayload(records::VersionResponse{startup.forceUpdateVersion, startup.softUpdateVersion,
                                                                startup.androidUrl, startup.iosUrl}));
    });
}

}  // namespace server
