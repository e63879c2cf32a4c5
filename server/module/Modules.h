#pragma once
// The server's features. Each module registers its RPCs, routes and hooks on the context; a new
// feature adds its install function here and to installModules().

#include "server/module/ServerContext.h"

namespace server {

void installDeviceAuth(ServerContext& context);  // POST /v2/account/authenticate/device
void installRpcEndpoint(ServerContext& context);  // POST /v2/rpc/<id>
void installAccountRpcs(ServerContext& context);  // user_profile, update_user_infos
void installFriendEndpoints(ServerContext& context);  // POST/DELETE /v2/friend
void installFacebookEndpoints(ServerContext& context);  // link and import
void installSocialStandIn(ServerContext& context);  // /dev/social/... (--stand-ins only)
void installGamesPlatformStandIn(ServerContext& context);  // /dev/games/token (--stand-ins only)
void installStandInLimit(ServerContext& context);  // the per-address rate limit of /dev/...
void installHandleLogin(ServerContext& context);  // handle_login
void installFriendList(ServerContext& context);  // list_friends
void installReports(ServerContext& context);  // report
void installStartupEndpoints(ServerContext& context);  // GET /startup/server, /startup/version
void installGame(ServerContext& context);  // tables, rewards, invitations (server/play)
void installTestHooks(ServerContext& context);  // test_notify, test_drop (--test-hooks only)

void installModules(ServerContext& context);

}  // namespace server
