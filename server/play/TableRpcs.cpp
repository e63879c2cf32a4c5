// The table RPCs: one registration per row of game::gameRpcs, where the rules read and check each
// payload; the caller is the session's user, never a field of the payload.

#include "server/module/RateLimits.h"
#include "server/game/GameRpc.h"
#include "server/net/ApiError.h"
#include "server/play/PlayModules.h"
#include "server/rpc/Registry.h"
#include "protocol/records/ProtocolNames.h"

namespace server {

namespace {

using Request = QuorvexUtilities::ServerLink::ServerRequest;

RpcRegistry::Handler played(const std::shared_ptr<GameService>& game, const game::GameRpc& rpc) {
    return [game, &rpc](const RpcContext& call, const std::string& payload) { return game->playRpc(call, rpc, payload); };
}

// Codes are six digits: an account or an origin that keeps missing is guessing, and waits before
// it may try any code again. Both count, so neither many addresses nor many accounts make a
// sweep fast.
RpcRegistry::Handler joinLimited(RateLimits& limits, RpcRegistry::Handler join) {
    return [&limits, join = std::move(join)](const RpcContext& call, const std::string& payload) {
        if (!limits.tableMisses.available(call.origin) || !limits.accountTableMisses.available(call.userId)) {
            return RpcResult::fail(ErrorCode::ResourceExhausted, "too many codes that are no table; try again later");
        }
        auto result = join(call, payload);
        if (result.code == ErrorCode::NotFound) {
            (void)limits.tableMisses.take(call.origin);
            (void)limits.accountTableMisses.take(call.userId);
        }
        return result;
    };
}

// The bots are shared by everyone.
RpcRegistry::Handler botsLimited(RateLimits& limits, RpcRegistry::Handler addBots) {
    return [&requests = limits.botRequests, addBots = std::move(addBots)](const RpcContext& call,
                                                                          const std::string& payload) {
        if (!requests.take(call.userId)) {
            return RpcResult::fail(ErrorCode::ResourceExhausted, "too many bot requests; try again later");
        }
        return addBots(call, payload);
    };
}

}  // namespace

void installTableRpcs(ServerContext& context, const std::shared_ptr<GameService>& game) {
    for (const game::GameRpc& rpc : game::gameRpcs()) {
        RpcRegistry::Handler handler = played(game, rpc);
        if (rpc.id == Request::JOIN_ROOM) handler = joinLimited(context.rateLimits, std::move(handler));
        if (rpc.id == Request::ADD_BOTS) handler = botsLimited(context.rateLimits, std::move(handler));
        context.rpcs.add(rpc.id, std::move(handler));
    }
}

}  // namespace server
