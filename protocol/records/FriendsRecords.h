/*
 * Plain records for the friends calls, each with a fields() list that ties its wire keys to its
 * members and an equality over all members. FriendData is the shared piece: the friend list holds
 * many of them and a friend request holds one. It in turn nests the table record from the room
 * messages, so a change there also changes what a friend looks like on the wire.
 */
#pragma once
// The friends messages: friend lists, friend requests and invitations to a table.

#include "protocol/records/RoomRecords.h"
#include "protocol/records/UserRecords.h"
#include "protocol/wire/Field.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace QuorvexUtilities::ServerLink {

// Another player in a friend list.
struct FriendData {
    // The leading underscore belongs to the wire key as well, unlike the plain "id" key of
    // RoomPlayer.
    std::string _id{};  // the player's user id
    std::string username{};
    std::string display_name{};
    std::string avatar_url{};
    std::string lang_tag{};
    std::string facebook_id{};
    std::int32_t level = 0;
    bool online = false;
    TimeResponse create_time{};
    TimeResponse update_time{};
    TimeResponse last_online{};
    TableInfo table_info{};  // lobby_code 0: not at a table

    // Keys are written as text, so renaming a member leaves the wire unchanged. A new member has
    // to be added here too, or it would take part in equality without having a key.
    static constexpr auto fields() {
        using R = FriendData;
        return std::tuple{wire::field("_id", &R::_id),
                          wire::field("username", &R::username),
                          wire::field("display_name", &R::display_name),
                          wire::field("avatar_url", &R::avatar_url),
                          wire::field("lang_tag", &R::lang_tag),
                          wire::field("facebook_id", &R::facebook_id),
                          wire::field("level", &R::level),
                          wire::field("online", &R::online),
                          wire::field("create_time", &R::create_time),
                          wire::field("update_time", &R::update_time),
                          wire::field("last_online", &R::last_online),
                          wire::field("table_info", &R::table_info)};
    }
    // Goes down into the nested times and the table, including its players and their cards, so two
    // copies of one friend differ as soon as anything at the table changes.
    bool operator==(const FriendData&) const = default;
};

// Answer of "list_friends".
struct FriendsResponse {
    // Copying the answer copies each friend's table and player list as well; pass it by reference
    // where a copy is not needed.
    std::vector<FriendData> friends{};
    bool next = false;
    std::int32_t state = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("friends", &FriendsResponse::friends), wire::field("next", &FriendsResponse::next),
                          wire::field("state", &FriendsResponse::state)};
    }
    bool operator==(const FriendsResponse&) const = default;
};

// "add_friend_request"
struct FriendRequestResponse {
    FriendData friend_{};  // the key is "friend", a C++ keyword

    // Key and member name differ here, so the key cannot be derived from the member.
    static constexpr auto fields() { return std::tuple{wire::field("friend", &FriendRequestResponse::friend_)}; }
    bool operator==(const FriendRequestResponse&) const = default;
};

// "list_friends"
struct FriendsParam {
    std::int32_t limit = 0;
    std::int32_t state = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("limit", &FriendsParam::limit), wire::field("state", &FriendsParam::state)};
    }
    bool operator==(const FriendsParam&) const = default;
};

// "invite_player": lobby_id carries the table's code as decimal text.
struct InviteParam {
    // This is TableInfo::lobby_code turned into text, not TableInfo::lobby_id: a table with code
    // 4821 is named by "4821".
    std::string lobby_id{};
    std::string player_id{};

    static constexpr auto fields() {
        return std::tuple{wire::field("lobby_id", &InviteParam::lobby_id),
                          wire::field("player_id", &InviteParam::player_id)};
    }
    bool operator==(const InviteParam&) const = default;
};

}  // namespace QuorvexUtilities::ServerLink
