// POST /v2/friend?ids=<id>[,<id>...][&ids=...]: sends a friend request, or accepts the one
// received; the other hears "add_friend_request" {"friend":FriendData of the sender}.
// DELETE /v2/friend?ids=...: ends a friendship, withdraws or declines a request. Both answer {}.

#include "server/accounts/Accounts.h"
#include "server/accounts/Profiles.h"
#include "server/module/Modules.h"
#include "server/module/RateLimits.h"
#include "server/auth/RequestAuth.h"
#include "server/core/ServerLog.h"
#include "server/net/ApiError.h"
#include "server/net/HttpRoutes.h"
#include "server/realtime/Presence.h"
#include "server/rpc/Payload.h"
#include "server/social/Friends.h"
#include "protocol/records/ProtocolNames.h"

#include <algorithm>

namespace server {

namespace {

// Applies to distinct ids over all `ids` parameters together: 100 different ones pass, 101 are
// refused, and repeats don't count.
constexpr std::size_t kMaxIds = 100;
// In bytes, for each id.
constexpr std::size_t kMaxIdSize = 128;

// Every id of the `ids` parameters, each of which may hold a comma-separated list; nothing when
// one is unusable.
std::optional<std::vector<std::string>> idsOf(const HttpRequest& request) {
    // Ids keep the order of their first appearance: "a,b,,a" gives a, b.
    std::vector<std::string> ids;
    for (const auto& value : request.query.all("ids")) {
        std::size_t start = 0;
        // `<=` lets `start` equal the size, which happens for an empty value or after a trailing
        // comma. For "a," the second round starts at 2, takes an empty piece, skips it and leaves
        // at the break.
        while (start <= value.size()) {
            const auto comma = value.find(',', start);
            std::string id = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!id.empty()) {
                if (id.size() > kMaxIdSize) return std::nullopt;
                // Repeats are dropped, so a request with the same id twice acts on that user once
                // and logs one line.
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    // A request without any usable id is refused just like one with too many, so callers never get
    // an empty list.
    if (ids.empty() || ids.size() > kMaxIds) return std::nullopt;
    return ids;
}

// No default case, so that a compiler can warn when an outcome is added without a text. The last
// return serves values outside the enum.
const char* describe(AddFriendOutcome outcome) {
    switch (outcome) {
    case AddFriendOutcome::RequestSent: return "request sent";
    case AddFriendOutcome::Accepted: return "request accepted";
    case AddFriendOutcome::AlreadyFriends: return "already friends";
    case AddFriendOutcome::AlreadyRequested: return "already asked";
    }
    return "";
}

// Tells `to` who is asking, with the sender's own friend data. Without that data there is no
// notice, but the stored request stands.
void announceRequest(ServerContext& context, const std::string& from, const std::string& to) {
    const auto sender = context.profiles.friendData(from);
    if (!sender) return;
    records::FriendRequestResponse content;
    content.friend_ = *sender;
    context.presence.notify(to, std::string(records::ServerResponse::ADD_FRIEND_REQUEST), writePayload(content));
}

// Each id is one request of the sender's and one of its target's: both budgets must hold them
// all, or nothing is spent and nothing asked.
std::optional<HttpResponse> spendRequests(RateLimits& limits, const std::string& from,
                                          const std::vector<std::string>& ids) {
    if (!limits.friendRequests.available(from, static_cast<std::uint32_t>(ids.size()))) {
        return apiError(ErrorCode::ResourceExhausted, "too many friend requests; try again later");
    }
    for (const auto& id : ids) {
        if (!limits.friendRequestsReceived.available(id)) {
            return apiError(ErrorCode::ResourceExhausted, "that player was asked too often; try again later");
        }
    }
    (void)limits.friendRequests.take(from, static_cast<std::uint32_t>(ids.size()));
    for (const auto& id : ids) (void)limits.friendRequestsReceived.take(id);
    return std::nullopt;
}

}  // namespace

void installFriendEndpoints(ServerContext& context) {
    context.routes.add("POST", "/v2/friend", [&context](const HttpRequest& request) {
        const auto caller = context.auth.bearer(request);
        if (!caller) return apiError(ErrorCode::Unauthenticated, "auth token invalid");
        const auto ids = idsOf(request);
        if (!ids) return apiError(ErrorCode::InvalidArgument, "ids must name 1 to 100 users");
        for (const auto& id : *ids) {
            if (id == caller->userId) return apiError(ErrorCode::InvalidArgument, "cannot befriend oneself");
            if (!context.accounts.exists(id)) return apiError(ErrorCode::NotFound, "user not found");
        }
        if (const auto limited = spendRequests(context.rateLimits, caller->userId, *ids)) return *limited;
        for (const auto& id : *ids) {
            const auto outcome = context.friends.add(caller->userId, id);
            if (outcome == AddFriendOutcome::RequestSent) announceRequest(context, caller->userId, id);
            context.log.line("user " + caller->userId + " befriends " + id + ": " + describe(outcome));
        }
        return jsonAnswer("{}");
    });
    context.routes.add("DELETE", "/v2/friend", [&context](const HttpRequest& request) {
        const auto caller = context.auth.bearer(request);
        if (!caller) return apiError(ErrorCode::Unauthenticated, "auth token invalid");
        const auto ids = idsOf(request);
        if (!ids) return apiError(ErrorCode::InvalidArgument, "ids must name 1 to 100 users");
        for (const auto& id : *ids) context.friends.remove(caller->userId, id);
        return jsonAnswer("{}");
    });
}

}  // namespace server
