/*
 * Friend calls go out through NetworkManager, and the answers replace the lists kept here and are
 * raised as events. Requests that arrive live and answers the player gives are also recorded in
 * changes_, which is replayed over each pending list so that a stale one can't undo them. Records
 * are only appended, so an index into changes_ stays valid as the identity of a change.
 */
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

// The lambda captures the size of changes_ at sending time: changes numbered below it came before
// the question, the others after it.
void FriendsProxy::requestPendingInvitations() {
    network_.rpc(
        std::string(ServerRequest::LIST_FRIENDS_RPC),
        [this, asked = changes_.size()](const std::string& payload) { pendingInvitationsReceived(payload, asked); }, nullptr,
        wire::toJson(FriendsParam{kListLimit, SENTSTATE}));
}

void FriendsProxy::addFriend(const std::string& userId) {
    // The change is recorded before the call goes out, so its number exists for both callbacks. A
    // refusal settles it as well, and lists asked for later then show what the backend holds. An
    // error other than ApiError runs neither callback, so the change stays unsettled and keeps
    // being applied.
    const std::size_t change = forgetRequestOf(userId);  // accepting answers that person's request
    network_.addFriend(userId, settleChange(change), settleChange(change));
}

void FriendsProxy::removeFriend(const std::string& userId) {
    const std::size_t change = forgetRequestOf(userId);
    network_.removeFriend(userId, settleChange(change), settleChange(change));
}

std::size_t FriendsProxy::forgetRequestOf(const std::string& userId) {
    // A request heard live and listed as well is held twice.
    std::erase_if(invitations, [&](const FriendData& f) { return f._id == userId; });
    FriendData answered;
    answered._id = userId;
    changes_.push_back({answered, false, false});
    return changes_.size() - 1;
}

// Captures the index rather than a reference, which would dangle once changes_ grows.
std::function<void()> FriendsProxy::settleChange(std::size_t change) {
    return [this, change] { changes_.at(change).settled = true; };
}

void FriendsProxy::inviteFriend(const std::string& userId, const std::string& table) {
    // InviteParam takes the table first, the reverse of this method's parameters.
    network_.rpc(std::string(ServerRequest::INVITE_PLAYER), nullptr, nullptr, wire::toJson(InviteParam{table, userId}));
}

FriendsResponse FriendsProxy::parseFriendsData(const std::string& content) {
    network_.engine().log().info(network_.loggedText(content));
    return wire::fromJson<FriendsResponse>(content);
}

FriendRequestResponse FriendsProxy::parseFriendRequestData(const std::string& content) {
    network_.engine().log().info(network_.loggedText(content));
    return wire::fromJson<FriendRequestResponse>(content);
}

void FriendsProxy::friendsReceived(const std::string& content) {
    friends = parseFriendsData(content).friends;
    // Handlers get a copy, so one that causes the member to change during the raise doesn't alter
    // what the others see.
    const auto current = friends;
    onFriendsReceived.raise(current);
}

void FriendsProxy::pendingInvitationsReceived(const std::string& content, std::size_t changesWhenAsked) {
    invitations = parseFriendsData(content).friends;
    // A list asked for before a request came or was answered does not know of it yet; nor does
    // one the backend served before it took an answer.
    for (std::size_t i = 0; i < changes_.size(); ++i) {
        // Suppose three changes exist and the list was asked for after two. Change 0, settled, is
        // skipped; change 1, unsettled, is applied, and so is change 2, which came later. The
        // default for changesWhenAsked skips all settled changes. Going in order lets the last
        // change to a person win.
        if (i < changesWhenAsked && changes_[i].settled) continue;
        const FriendData& person = changes_[i].person;
        const bool added = changes_[i].added;
        const auto same = [&](const FriendData& f) { return f._id == person._id; };
        if (!added) std::erase_if(invitations, same);
        else if (std::none_of(invitations.begin(), invitations.end(), same)) invitations.push_back(person);
    }
    const auto current = invitations;
    onPendingInvitationsReceived.raise(current);
}

void FriendsProxy::friendRequestReceived(const std::string& content) {
    const FriendData request = parseFriendRequestData(content).friend_;
    network_.engine().log().info(request._id);
    // Asked again (or asked anew after a withdrawal): one entry per person, with what came last.
    const auto held = std::find_if(invitations.begin(), invitations.end(), [&](const FriendData& f) { return f._id == request._id; });
    if (held != invitations.end()) {
        *held = request;
    } else {
        invitations.push_back(request);
    }
    // Recorded before the event, so a handler that answers at once gets a later change, which wins
    // in the replay. It counts as settled because the backend already knows of it. The event
    // passes the local request, since answering erases the list entry.
    changes_.push_back({request, true});
    onAddFriendRequestReceived.raise(request);
}

}  // namespace QuorvexUtilities::ServerLink
