// The rewards' RPCs: "claim_countdown" {} -> RewardData, "luckywheel" {} -> WheelRewardResponse,
// "claim_luckywheel" {} -> WheelClaimResponse. A grant reaches the player's table at once.

#include "server/net/ApiError.h"
#include "server/play/PlayModules.h"
#include "server/rpc/Payload.h"
#include "server/rpc/Registry.h"
#include "server/social/Friends.h"
#include "protocol/records/ProtocolNames.h"

namespace server {

namespace {

// The payload is passed on only on success; a refusal carries the outcome's code and message
// instead.
RpcResult answer(const game::Outcome& outcome) {
    return outcome.ok() ? RpcResult::ok(outcome.payload) : RpcResult::fail(outcome.code(), outcome.message);
}

// After a grant: the table sees the balance and the next countdown's notice is armed.
RpcResult granted(GameService& game, const std::string& userId, const game::Outcome& outcome) {
    // A refused claim skips both steps, so no table is told and the countdown's notice is left as
    // it was.
    if (outcome.ok()) {
        game.balanceChanged(userId);
        game.countdowns().schedule(userId);
    }
    return answer(outcome);
}

}  // namespace

void installRewardRpcs(ServerContext& context, const std::shared_ptr<GameService>& game) {
    context.rpcs.add(records::ServerRequest::CLAIM_COUNTDOWN, [game](const RpcContext& call, const std::string&) {
        // Refused before the rewards are asked, so this call grants nothing once the game is
        // stopping.
        if (game->stopping()) return RpcResult::fail(ErrorCode::FailedPrecondition, "the server is stopping");
        return granted(*game, call.userId, game->rewards().claimCountdown(call.userId, game->wallMs()));
    });
    context.rpcs.add(records::ServerRequest::REQUEST_LUCKY_WHEEL, [game](const RpcContext&, const std::string&) {
        // Takes neither caller nor time and goes through `answer`, not `granted`: no table is
        // told, no notice is armed, and it still replies while the server stops.
        return answer(game->rewards().wheel());
    });
    context.rpcs.add(records::ServerRequest::LUCKY_WHEEL_CLAIM, [game, &context](const RpcContext& call, const std::string&) {
        if (game->stopping()) return RpcResult::fail(ErrorCode::FailedPrecondition, "the server is stopping");
        // Counted anew at each claim and handed over, so the claim works with the caller's number
        // of friends at that moment.
        const int friends = context.friends.countFriends(call.userId);
        return granted(*game, call.userId, game->rewards().claimWheel(call.userId, game->wallMs(), friends));
    });
}

}  // namespace server
