#pragma once
// Friendships and friend requests. Each pair has one row per direction: both rows say
// `Friend` for friends; a request is `RequestSent` on the sender's row and `RequestReceived` on
// the other's. Loop thread only.

#include "server/core/ServerClock.h"
#include "server/store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

enum class FriendState : int { Friend = 0, RequestSent = 1, RequestReceived = 2 };

struct FriendLink {
    std::string friendId;
    FriendState state = FriendState::Friend;
    std::int64_t updatedAt = 0;
};

enum class AddFriendOutcome { RequestSent, Accepted, AlreadyFriends, AlreadyRequested };

class Friends {
public:
    Friends(Database& db, const ServerClock& clock) : db_(db), clock_(clock) {}

    // `from` asks `to`; accepts when `to` has asked `from` already. Both users must exist and
    // differ.
    AddFriendOutcome add(const std::string& from, const std::string& to);
    // Ends a friendship or withdraws or declines a request, both directions; false when there
    // was nothing.
    bool remove(const std::string& userId, const std::string& otherId);
    // Makes the two friends at once (friends found through the social network).
    void makeFriends(const std::string& a, const std::string& b);
    // Every friendship and request of the user, both directions.
    void clear(const std::string& userId);

    [[nodiscard]] std::optional<FriendState> state(const std::string& userId, const std::string& otherId);
    // Newest first; all states when `state` is empty.
    [[nodiscard]] std::vector<FriendLink> list(const std::string& userId, std::optional<FriendState> state,
                                               int limit);
    // Friendships both rows of which say `Friend`.
    [[nodiscard]] int countFriends(const std::string& userId);

private:
    void put(const std::string& userId, const std::string& otherId, FriendState state, std::int64_t now);
    Database& db_;
    const ServerClock& clock_;
};

}  // namespace server
