#include "server/app/Modules.h"

namespace zembrik::server {

void installModules(ServerContext& context) {
    installDeviceAuth(context);
    installRpcEndpoint(context);
    installAccountRpcs(context);
    installFriendEndpoints(context);
    installFacebookEndpoints(context);
    installSocialStandIn(context);
    if (context.options.testHooks) installTestHooks(context);
}

}  // namespace zembrik::server
