// Invitations to a table:
//   "invite_player" {"lobby_id":"<code>","player_id"}: the caller, seated at that table, invites
//       the player, who hears "lobby-invite" {"invite":Invite} and finds it in the profile;
//   "answer_invite" {"lobby_id":"<code>","sender_id","resolution"}: joins that table when true;
//       the invitation is gone either way.

#include "server/accounts/Accounts.h"
#include "server/accounts/Profiles.h"
#include "server/game/TableRecord.h"
#include "server/module/RateLimits.h"
#include "server/net/ApiError.h"
#include "server/play/PlayModules.h"
#include "server/realtime/Presence.h"
#include "server/rpc/Payload.h"
#include "server/rpc/Registry.h"
#include "protocol/records/FriendsRecords.h"
#include "protocol/records/ProtocolNames.h"
#include "server/game/GameRpc.h"

#include <charconv>

namespace server {

namespace {

// Nine digits reach at most 999999999, which a 32-bit int holds.
constexpr std::size_t kMaxCodeDigits = 9;

int lobbyCodeOf(const std::string& text) {
    int code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    // The parse skips no spaces and stops at the first character that is no digit, so "123x"
    // leaves `end` short of the text's end and is refused. "0" and "-5" parse in full and fail the
    // last test instead.
    if (text.empty() || text.size() > kMaxCodeDigits || error != std::errc() || end != text.data() + text.size() ||
        code <= 0) {
        throw RpcError(ErrorCode::InvalidArgument, "lobby_id must be a table's code");
    }
    return code;
}

// The invitation as the invited player sees it, or nothing when it has gone stale.
std::optional<records::Invite> inviteRecord(GameService& game, const PendingInvite& pending) {
    game::Table* table = game.tables().tableByCode(pending.lobbyCode);
    // The id tells this table from a later one that got the same code. The inviter must still sit
    // there too, so leaving the table makes the invitation stale.
    if (table == nullptr || table->id() != pending.tableId || !table->isSeated(pending.from)) return std::nullopt;
    records::Invite invite;
    invite.From = pending.from;
    invite.To = pending.to;
    invite.Table = pending.tableId;
    invite.LobbyInfo = game::tableInfoRecord(table->view());
    return invite;
}

// The payload, the two players and their seats are checked before the limits, so an invitation
// refused on those grounds counts against nobody.
RpcResult invitePlayer(ServerContext& context, GameService& game, const RpcContext& call,
                       const records::InviteParam& param) {
    const int code = lobbyCodeOf(param.lobby_id);
    if (param.player_id.empty()) return RpcResult::fail(ErrorCode::InvalidArgument, "player_id names the invited player");
    if (param.player_id == call.userId) return RpcResult::fail(ErrorCode::InvalidArgument, "cannot invite oneself");
    const auto invited = game.playerInfo(param.player_id);
    // A bot gets the same answer as an unknown id.
    if (!invited || invited->isBot) return RpcResult::fail(ErrorCode::NotFound, "user not found");
    game::Table* table = game.tables().tableByCode(code);
    // A code that is no table answers as one where the caller does not sit: this is no way to
    // learn which codes are open.
    if (table == nullptr || !table->isSeated(call.userId)) {
        return RpcResult::fail(ErrorCode::FailedPrecondition, "only a player seated at that table invites to it");
    }
    if (table->isSeated(param.player_id)) {
        return RpcResult::fail(ErrorCode::FailedPrecondition, "that player is already at the table");
    }
    // Both count, so that neither one player nor many can flood someone with invitations.
    auto& limits = context.rateLimits;
    // Only looks, without counting: the inviter's allowance is spent further down, once the
    // invited player's limit has passed as well. A refusal there so costs the inviter nothing.
    if (!limits.invitations.available(call.userId)) {
        return RpcResult::fail(ErrorCode::ResourceExhausted, "too many invitations; try again later");
    }
    // Checks and counts in one step. It comes after the look at the inviter's limit, so an inviter
    // who is over it uses up none of the invited player's allowance.
    if (!limits.invitationsReceived.take(param.player_id)) {
        return RpcResult::fail(ErrorCode::ResourceExhausted, "that player was invited too often; try again later");
    }
    (void)limits.invitations.take(call.userId);
    PendingInvite pending{call.userId, param.player_id, code, table->id()};
    // Passed as a copy, because `pending` is read again below to build the notice.
    game.invitations().add(pending);
    // Built by the same function as the profile's list, so the notice and the profile show the
    // invitation alike.
    if (const auto invite = inviteRecord(game, pending)) {
        context.presence.notify(param.player_id, std::string(records::ServerResponse::LOBBY_INVITE),
                                writePayload(records::InvitationResponse{*invite}));
    }
    context.log.line("user " + call.userId + " invited user " + param.player_id + " to table " +
                     std::to_string(code));
    return RpcResult::ok("{}");
}

// The invitation is taken out before `resolution` is read. A second answer to it therefore gets
// NotFound, and a join that is refused does not bring it back.
RpcResult answerInvite(GameService& game, const RpcContext& call, const records::AnswerInviteParam& param) {
    const int code = lobbyCodeOf(param.lobby_id);
    // Looked up under the session's user, so a caller can only answer invitations made out to
    // them.
    if (!game.invitations().take(call.userId, param.sender_id, code)) {
        return RpcResult::fail(ErrorCode::NotFound, "no such invitation");
    }
    if (!param.resolution) return RpcResult::ok("{}");
    // Looked up once, at the first accepted invitation, and kept for later ones. The table of game
    // RPCs must hold a row for joining, since the pointer is dereferenced here.
    static const game::GameRpc& join = *game::findGameRpc(records::ServerRequest::JOIN_ROOM);
    // Goes straight to the game, not through the registered join handler, so the limits on missed
    // codes do not count here.
    return game.playRpc(call, join, writePayload(records::JoinRoomParam{param.lobby_id}));
}

}  // namespace

// The handlers and the hook share ownership of the game, but hold the context by reference, so it
// must outlive the invite handler.
void installInviteRpcs(ServerContext& context, const std::shared_ptr<GameService>& game) {
    addRpc<records::InviteParam>(context.rpcs, records::ServerRequest::INVITE_PLAYER,
                                 [&context, game](const RpcContext& call, const records::InviteParam& param) {
                                     return invitePlayer(context, *game, call, param);
                                 });
    addRpc<records::AnswerInviteParam>(context.rpcs, records::ServerRequest::ANSWER_INVITE,
                                       [game](const RpcContext& call, const records::AnswerInviteParam& param) {
                                           return answerInvite(*game, call, param);
                                       });
    context.profiles.hooks().pendingInvites = [game](const std::string& userId) {
        std::vector<records::Invite> invites;
        // An invitation is stale exactly when no record can be built for it, so one test serves
        // both the dropping and the showing.
        const auto pending = game->invitations().pending(
            userId, [&game](const PendingInvite& invite) { return !inviteRecord(*game, invite).has_value(); });
        for (const auto& invite : pending) {
            // The filter above only said which to keep, so the record is built again here and
            // checked before it is used.
            if (auto record = inviteRecord(*game, invite)) invites.push_back(std::move(*record));
        }
        return invites;
    };
}

}  // namespace server
