// The table RPCs: the rules parse and check each payload (game::handleGameRpc); the caller is
// the session's user, never a field of the payload.

#include "server/module/RateLimits.h"
#include "server/game/GameRpc.h"
#include "server/net/ApiError.h"
#include "server/play/PlayModules.h"
#include "server/rpc/Registry.h"

namespace zembrik::server {

void installTableRpcs(ServerContext& context, const std::shared_ptr<GameService>& game) {
    for (const std::string_view id : game::gameRpcIds()) {
        if (id == "join_room") continue;
        context.rpcs.add(std::string(id), [game, id](const RpcContext& call, const std::string& payload) {
            return game->playRpc(call, id, payload);
        });
    }
    // Codes are six digits: an address that keeps missing is guessing, and waits before it may
    // try any code again.
    context.rpcs.add("join_room", [game, &misses = context.rateLimits.tableMisses](const RpcContext& call,
                                                                                   const std::string& payload) {
        if (!misses.available(call.origin)) {
            return RpcResult::fail(ErrorCode::ResourceExhausted, "too many codes that are no table; try again later");
        }
        auto result = game->playRpc(call, "join_room", payload);
        if (result.code == ErrorCode::NotFound) (void)misses.take(call.origin);
        return result;
    });
}

}  // namespace zembrik::server
