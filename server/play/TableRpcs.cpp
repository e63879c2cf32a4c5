// The table RPCs: the rules parse and check each payload (game::handleGameRpc); the caller is
// the session's user, never a field of the payload.

#include "server/game/GameRpc.h"
#include "server/play/PlayModules.h"
#include "server/rpc/Registry.h"

namespace zembrik::server {

void installTableRpcs(ServerContext& context, const std::shared_ptr<GameService>& game) {
    for (const std::string_view id : game::gameRpcIds()) {
        context.rpcs.add(std::string(id), [game, id](const RpcContext& call, const std::string& payload) {
            return game->playRpc(call, id, payload);
        });
    }
}

}  // namespace zembrik::server
