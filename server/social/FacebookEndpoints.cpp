// The social account of a user:
//   POST /v2/account/link/facebook?sync=<bool>  {"token"}: links it (409 / code 6 when another
//        user has it); with sync, imports its friends as well;
//   POST /v2/friend/facebook?reset=<bool>  {"token"}: imports its friends (reset: drops the
//        user's friends first).
// Friends imported from the social network are friends at once, both ways.

#include "server/accounts/Accounts.h"
#include "server/module/Modules.h"
#include "server/auth/RequestAuth.h"
#include "server/core/ServerLog.h"
#include "server/net/ApiError.h"
#include "server/net/BoolParam.h"
#include "server/net/HttpRoutes.h"
#include "server/social/Friends.h"
#include "server/social/SocialNetwork.h"
#include "server/store/Database.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {

// Empty for a body that isn't JSON, isn't an object, or has no string under "token". An empty
// token string does pass, and is left to `verify` to judge.
std::optional<std::string> tokenOf(const HttpRequest& request) {
    const auto body = nlohmann::ordered_json::parse(request.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    const auto token = body.find("token");
    if (token == body.end() || !token->is_string()) return std::nullopt;
    return token->get<std::string>();
}

// Maps the network's friend ids to users here and befriends each of them. The result counts the
// pairs written, including people who were friends already, since `makeFriends` overwrites
// existing rows. A pending request between the two becomes a friendship the same way. Both callers
// open a transaction first, so that the import is committed along with their own changes.
int importFriends(ServerContext& context, const std::string& userId, const SocialIdentity& identity) {
    int added = 0;
    for (const auto& friendId : context.accounts.usersByFacebookIds(context.social.friendsOf(identity.id))) {
        // A user must not become their own friend: both directions would land on the same row.
        if (friendId == userId) continue;
        context.friends.makeFriends(userId, friendId);
        ++added;
    }
    return added;
}

}  // namespace

// Both routes go through the same order: session, query flag, body, then the social profile. The
// database is changed only after all of these have passed, so a refused request leaves links and
// friends as they were.
void installFacebookEndpoints(ServerContext& context) {
    context.routes.add("POST", "/v2/account/link/facebook", [&context](const HttpRequest& request) {
        const auto caller = context.auth.bearer(request);
        if (!caller) return apiError(ErrorCode::Unauthenticated, "auth token invalid");
        // Two questions in one value: an empty optional means the parameter was unusable, while
        // `*sync` is the flag itself. Testing `sync` alone would take false for true.
        const auto sync = boolParam(request.query, "sync", false);
        if (!sync) return apiError(ErrorCode::InvalidArgument, "sync must be true or false");
        const auto token = tokenOf(request);
        if (!token) return apiError(ErrorCode::InvalidArgument, "the body must be {\"token\":\"...\"}");
        const auto identity = context.social.verify(*token);
        if (!identity) return apiError(ErrorCode::Unauthenticated, "could not authenticate the social profile");
        const auto owner = context.accounts.userByFacebookId(identity->id);
        // An owner equal to the caller is let through, so linking again succeeds, and with
        // sync=true it imports the friends anew.
        if (owner && *owner != caller->userId) {
            return apiError(409, ErrorCode::AlreadyExists, "this social account is already linked to another user");
        }
        // The link and the imported friends are committed together, so a failed import doesn't
        // leave a link committed without them.
        Database::Transaction transaction(context.db);
        // With an owner set, it can only be the caller at this point, so there is nothing to
        // write.
        if (!owner) context.accounts.setFacebookId(caller->userId, identity->id);
        const int imported = *sync ? importFriends(context, caller->userId, *identity) : 0;
        transaction.commit();
        // Logged after the commit, so the line speaks only of changes that were made.
        context.log.line("user " + caller->userId + " linked a social account" +
                         (*sync ? ", " + std::to_string(imported) + " friends imported" : std::string()));
        return jsonAnswer("{}");
    });
    context.routes.add("POST", "/v2/friend/facebook", [&context](const HttpRequest& request) {
        const auto caller = context.auth.bearer(request);
        if (!caller) return apiError(ErrorCode::Unauthenticated, "auth token invalid");
        const auto reset = boolParam(request.query, "reset", false);
        if (!reset) return apiError(ErrorCode::InvalidArgument, "reset must be true or false");
        const auto token = tokenOf(request);
        if (!token) return apiError(ErrorCode::InvalidArgument, "the body must be {\"token\":\"...\"}");
        const auto identity = context.social.verify(*token);
        if (!identity) return apiError(ErrorCode::Unauthenticated, "could not authenticate the social profile");
        Database::Transaction transaction(context.db);
        // Clears pending requests too, in both directions. It shares the transaction with the
        // import: a user with 3 friends and 2 requests who imports 5 ends up with just those 5,
        // and a failure in between doesn't commit the emptied list.
        if (*reset) context.friends.clear(caller->userId);
        const int imported = importFriends(context, caller->userId, *identity);
        transaction.commit();
        context.log.line("user " + caller->userId + " imported " + std::to_string(imported) + " social friends");
        return jsonAnswer("{}");
    });
}

}  // namespace server
