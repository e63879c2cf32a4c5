#pragma once
// The two friend lists (friends, pending requests), friend requests and their answers, and
// invitations to a table.

#include "engine/Event.h"
#include "protocol/records/FriendsRecords.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

class NetworkManager;

namespace QuorvexUtilities::ServerLink {

class FriendsProxy {
public:
    explicit FriendsProxy(NetworkManager& network) : network_(network) {}

    static constexpr int FRIENDSTATE = 0;
    static constexpr int PENDINGINVITATIONSTATE = 1;
    static constexpr int SENTSTATE = 2;

    std::vector<FriendData> friends;
    std::vector<FriendData> invitations;

    engine::Event<const std::vector<FriendData>&> onFriendsReceived;
    engine::Event<const std::vector<FriendData>&> onPendingInvitationsReceived;
    engine::Event<const FriendData&> onAddFriendRequestReceived;

    void requestFriends();
    void requestPendingInvitations();
    // Sends a request, or accepts the one that person sent; an accepted request leaves
    // `invitations` at once, as a declined one does.
    void addFriend(const std::string& userId);
    // Declines a pending request: the entry leaves `invitations` at once, whatever the backend says.
    void removeFriend(const std::string& userId);
    void inviteFriend(const std::string& userId, const std::string& table);

    void friendsReceived(const std::string& content);
    // `changesWhenAsked`: how many requests had come or been answered when the list was asked for.
    void pendingInvitationsReceived(const std::string& content,
                                    std::size_t changesWhenAsked = std::numeric_limits<std::size_t>::max());
    // A request from someone already in `invitations` replaces that entry.
    void friendRequestReceived(const std::string& content);

private:
    FriendsResponse parseFriendsData(const std::string& content);
    FriendRequestResponse parseFriendRequestData(const std::string& content);
    // Returns the number of the change, settled when the backend has taken the answer.
    std::size_t forgetRequestOf(const std::string& userId);
    std::function<void()> settleChange(std::size_t change);
    struct Change {
        FriendData person;
        bool added;  // a request came; else one was answered
        // An answer the backend has not taken yet: a list may be served before it, on another
        // connection, whenever it was asked for.
        bool settled = true;
    };
    std::vector<Change> changes_;  // to the pending requests, in order
    NetworkManager& network_;
};

}  // namespace QuorvexUtilities::ServerLink
