#include "FriendsProxy.h"

#include "server_link/NetworkManager.h"
#include "protocol/records/ProtocolNames.h"
#include "protocol/wire/Json.h"

#include <algorithm>

namespace QuorvexUtilities::ServerLink {

namespace {
constexpr int kListLimit = 100;
}

void FriendsProxy::requestFriends() {
    network_.rpc(
        std::string(ServerRequest::LIST_FRIENDS_RPC),
        [this](const std::string& payload) { friendsReceived(payload); }, nullptr,
        wire::toJson(FriendsParam{kListLimit, FRIENDSTATE}));
}

void FriendsProxy::requestPendingInvitations() {
    network_.rpc(
        std::string(ServerRequest::LIST_FRIENDS_RPC),
        [this](const std::string& payload) { pendingInvitationsReceived(payload); }, nullptr,
        wire::toJson(FriendsParam{kListLimit, SENTSTATE}));
}

void FriendsProxy::addFriend(const std::string& userId) { network_.addFriend(userId, nullptr, nullptr); }

void FriendsProxy::removeFriend(const std::string& userId) {
    network_.removeFriend(userId, nullptr, nullptr);
    auto it = std::find_if(invitations.begin(), invitations.end(), [&](const FriendData& f) { return f._id == userId; });
    if (it != invitations.end()) invitations.erase(it);
}

void FriendsProxy::inviteFriend(const std::string& userId, const std::string& table) {
    network_.rpc(std::string(ServerRequest::INVITE_PLAYER), nullptr, nullptr, wire::toJson(InviteParam{table, userId}));
}

FriendsResponse FriendsProxy::parseFriendsData(const std::string& content) {
    network_.engine().log().info(content);
    return wire::fromJson<FriendsResponse>(content);
}

FriendRequestResponse FriendsProxy::parseFriendRequestData(const std::string& content) {
    network_.engine().log().info(content);
    return wire::fromJson<FriendRequestResponse>(content);
}

void FriendsProxy::friendsReceived(const std::string& content) {
    friends = parseFriendsData(content).friends;
    const auto current = friends;
    onFriendsReceived.raise(current);
}

void FriendsProxy::pendingInvitationsReceived(const std::string& content) {
    invitations = parseFriendsData(content).friends;
    const auto current = invitations;
    onPendingInvitationsReceived.raise(current);
}

void FriendsProxy::friendRequestReceived(const std::string& content) {
    const FriendData request = parseFriendRequestData(content).friend_;
    network_.engine().log().info(request._id);
    invitations.push_back(request);
    onAddFriendRequestReceived.raise(request);
}

}  // namespace QuorvexUtilities::ServerLink
