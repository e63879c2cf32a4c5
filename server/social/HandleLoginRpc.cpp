// "handle_login" {"platform","token","custom_id"} -> HandleLoginResponse: signs the caller in with
// an account of the social network ("facebook", the token is checked with the local stand-in)
// or of a games platform ("google", "apple": the token is a signed identity of the local
// stand-in whose subject must be custom_id). An account that belongs to another user takes the
// caller's devices to that user and ends the caller's sessions, closing its open sockets
// ({"reauthenticate":true}: the client authenticates its device again); otherwise it is linked
// to the caller.

#include "server/accounts/Accounts.h"
#include "server/accounts/GamesPlatform.h"
#include "server/module/Modules.h"
#include "server/module/SessionEnds.h"
#include "server/core/ServerLog.h"
#include "server/net/ApiError.h"
#include "server/rpc/Payload.h"
#include "server/rpc/Registry.h"
#include "server/social/Friends.h"
#include "server/social/SocialNetwork.h"
#include "server/store/Database.h"
#include "protocol/records/UserRecords.h"
#include "protocol/records/ProtocolNames.h"

namespace server {

namespace {

struct LoginAccount {
    std::string platform;
    std::string id;  // the social id, or the custom id
    bool social = false;
};

LoginAccount accountOf(ServerContext& context, const records::HandleLoginParam& param) {
    if (param.platform == "facebook") {
        const auto identity = context.social.verify(param.token);
        if (!identity) throw RpcError(ErrorCode::PermissionDenied, "the social network refused the token");
        return {param.platform, identity->id, true};
    }
    if (GamesPlatform::knownPlatform(param.platform)) {
        if (!GamesPlatform::validPlayerId(param.custom_id)) {
            throw RpcError(ErrorCode::InvalidArgument, "custom_id must be 1-128 printable characters without spaces");
        }
        // An id alone proves nothing: the platform's signed identity must name it.
        if (context.platform.subjectOf(param.platform, param.token) != param.custom_id) {
            throw RpcError(ErrorCode::PermissionDenied, "the games platform did not vouch for this custom_id");
        }
        return {param.platform, param.custom_id, false};
    }
    throw RpcError(ErrorCode::InvalidArgument, "platform must be \"facebook\", \"google\" or \"apple\"");
}

void importSocialFriends(ServerContext& context, const std::string& userId, const std::string& socialId) {
    for (const auto& friendId : context.accounts.usersByFacebookIds(context.social.friendsOf(socialId))) {
        if (friendId != userId) context.friends.makeFriends(userId, friendId);
    }
}

}  // namespace

void installHandleLogin(ServerContext& context) {
    addRpc<records::HandleLoginParam>(context.rpcs, records::ServerRequest::HANDLE_LOGIN, [&context](
        const RpcContext& call, const records::HandleLoginParam& param) {
        const LoginAccount account = accountOf(context, param);
        const auto caller = context.accounts.find(call.userId);
        if (!caller) return RpcResult::fail(ErrorCode::NotFound, "user not found");
        const auto owner = account.social ? context.accounts.userByFacebookId(account.id)
                                          : context.accounts.userByCustomId(account.id);
        records::HandleLoginResponse answer;
        if (owner && *owner != call.userId) {
            Database::Transaction transaction(context.db);
            const auto moved = context.accounts.moveDevices(call.userId, *owner);
            transaction.commit();
            context.log.line("user " + call.userId + " signed in with a " + account.platform + " account of user " +
                             *owner + ": " + std::to_string(moved) + " device(s) moved");
            context.sessionEnds.ended(call.userId);
            answer.reauthenticate = true;
            return RpcResult::ok(writePayload(answer));
        }
        if (!owner) {
            // One account of each kind per user: linking a second would leave the first pointing
            // at a user that no longer answers to it.
            const std::string& linked = account.social ? caller->facebookId : caller->customId;
            if (!linked.empty()) {
                return RpcResult::fail(ErrorCode::AlreadyExists,
                                       "this player is already linked to another " +
                                           std::string(account.social ? "social" : "games-platform") + " account");
            }
            Database::Transaction transaction(context.db);
            if (account.social) {
                context.accounts.setFacebookId(call.userId, account.id);
                importSocialFriends(context, call.userId, account.id);
            } else {
                context.accounts.setCustomId(call.userId, account.platform, account.id);
            }
            transaction.commit();
            context.log.line("user " + call.userId + " linked a " + account.platform + " account");
        }
        answer.reauthenticate = false;
        return RpcResult::ok(writePayload(answer));
    });
}

}  // namespace server
