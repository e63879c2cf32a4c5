#include "server/module/Modules.h"

namespace server {

void installModules(ServerContext& context) {
    installDeviceAuth(context);
    installRpcEndpoint(context);
    installAccountRpcs(context);
    installFriendEndpoints(context);
    installFacebookEndpoints(context);
    if (context.options.standIns) {
        installSocialStandIn(context);
        installGamesPlatformStandIn(context);
        installStandInLimit(context);
    }
    installHandleLogin(context);
    installFriendList(context);
    installReports(context);
    installStartupEndpoints(context);
    installGame(context);
    if (context.options.testHooks) installTestHooks(context);
}

}  // namespace server
