// The table RPCs: the rules parse and check each payload (game::handleGameRpc); the caller is
// the session's user, never a field of the payload.

#include "server/module/RateLimits.h"
#include "server/game/GameRpc.h"
#include "server/net/ApiError.h"
#include "server/play/PlayModules.h"
#include "server/rpc/Registry.h"

namespace server {

void installTableRpcs(ServerContext& context, const std::shared_ptr<GameService>& game) {
    for (const std::string_view id : game::gameRpcIds()) {
        if (id == "join_room" || id == "add_bots") continue;
        context.rpcs.add(std::string(id), [game, id](const RpcContext& call, const std::string& payload) {
            return game->playRpc(call, id, payload);
        });
    }
    // Codes are six digits: an account or an origin that keeps missing is guessing, and waits
    // before it may try any code again. Both count, so neither many addresses nor many accounts
    // make a sweep fast.
    context.rpcs.add("join_room", [game, &limits = context.rateLimits](const RpcContext& call,
                                                                      const std::string& payload) {
        if (!limits.tableMisses.available(call.origin) || !limits.accountTableMisses.available(call.userId)) {
            return RpcResult::fail(ErrorCode::ResourceExhausted, "too many codes that are no table; try again later");
        }
        auto result = game->playRpc(call, "join_room", payload);
        if (result.code == ErrorCode::NotFound) {
            (void)limits.tableMisses.take(call.origin);
            (void)limits.accountTableMisses.take(call.userId);
        }
        return result;
    });
    // The bots are shared by everyone.
    context.rpcs.add("add_bots", [game, &requests = context.rateLimits.botRequests](const RpcContext& call,
                                                                                   const std::string& payload) {
        if (!requests.take(call.userId)) {
            return RpcResult::fail(ErrorCode::ResourceExhausted, "too many bot requests; try again later");
        }
        return game->playRpc(call, "add_bots", payload);
    });
}

}  // namespace server
