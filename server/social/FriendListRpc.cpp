// "list_friends" {"limit","state"} -> FriendsResponse: the caller's friends (state 0), requests
// sent (1) or requests received (2), newest first, each with the table the player sits at.

#include "server/accounts/Profiles.h"
#include "server/module/Modules.h"
#include "server/net/ApiError.h"
#include "server/rpc/Payload.h"
#include "server/rpc/Registry.h"
#include "server/social/Friends.h"
#include "protocol/records/FriendsRecords.h"
#include "protocol/records/ProtocolNames.h"

#include <algorithm>

namespace server {

namespace {
constexpr int kMaxLimit = 100;
}  // namespace

void installFriendList(ServerContext& context) {
    addRpc<records::FriendsParam>(context.rpcs, records::ServerRequest::LIST_FRIENDS_RPC, [&context](
        const RpcContext& call, const records::FriendsParam& param) {
        if (param.state < 0 || param.state > 2) {
            return RpcResult::fail(ErrorCode::InvalidArgument, "state must be 0 (friends), 1 (sent) or 2 (received)");
        }
        if (param.limit < 0) return RpcResult::fail(ErrorCode::InvalidArgument, "limit must not be negative");
        const int limit = param.limit == 0 ? kMaxLimit : std::min(param.limit, kMaxLimit);
        // One more than asked tells whether there is a next page.
        auto links = context.friends.list(call.userId, static_cast<FriendState>(param.state), limit + 1);
        records::FriendsResponse answer;
        answer.state = param.state;
        answer.next = links.size() > static_cast<std::size_t>(limit);
        if (answer.next) links.resize(static_cast<std::size_t>(limit));
        for (const auto& link : links) {
            if (auto entry = context.profiles.friendData(link.friendId)) answer.friends.push_back(std::move(*entry));
        }
        return RpcResult::ok(writePayload(answer));
    });
}

}  // namespace server
