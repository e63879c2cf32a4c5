#pragma once
// The room messages: tables (the backend's lobbies) and the players at them.

#include "protocol/records/CardInfo.h"
#include "protocol/wire/Field.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace QuorvexUtilities::ServerLink {

// One player at a table; also an entry of "cards-showup".
struct RoomPlayer {
    std::string name{};
    std::string avatar_url{};
    bool in_game = false;
    bool winner = false;  // "cards-showup": this player won the round
    std::vector<CardInfo> hand{};  // "cards-showup": the revealed cards
    std::int32_t bet_action = 0;
    float bet = 0;
    std::string id{};
    std::int32_t status = 0;
    bool ready = false;
    bool dealer = false;
    float balance = 0;
    bool is_bot = false;
    std::string country_code{};
    std::string gender{};  // "Female" or "Male"
    std::int32_t seat = 0;
    std::int32_t level = 0;  // 0: a backend that does not say

    static constexpr auto fields() {
        using R = RoomPlayer;
        return std::tuple{wire::field("name", &R::name),
                          wire::field("avatar_url", &R::avatar_url),
                          wire::field("in_game", &R::in_game),
                          wire::field("winner", &R::winner),
                          wire::field("hand", &R::hand),
                          wire::field("bet_action", &R::bet_action),
                          wire::field("bet", &R::bet),
                          wire::field("id", &R::id),
                          wire::field("status", &R::status),
                          wire::field("ready", &R::ready),
                          wire::field("dealer", &R::dealer),
                          wire::field("balance", &R::balance),
                          wire::field("is_bot", &R::is_bot),
                          wire::field("country_code", &R::country_code),
                          wire::field("gender", &R::gender),
                          wire::field("seat", &R::seat),
                          wire::field("level", &R::level)};
    }
    bool operator==(const RoomPlayer&) const = default;
};

// One table: the content of "lobby-players", and nested in profiles, invitations and friends.
struct TableInfo {
    std::vector<RoomPlayer> list_players{};
    std::int32_t lobby_code = 0;  // joined, shared and used as the conference address in decimal
    std::string lobby_id{};
    std::int32_t max_bet = 0;
    std::int32_t min_bet = 0;
    std::string owner_id{};
    bool is_private = false;  // opened by its owner, joined by its code; absent: a public table
    bool started = false;
    std::int32_t state = 0;

    static constexpr auto fields() {
        using R = TableInfo;
        return std::tuple{wire::field("list_players", &R::list_players),
                          wire::field("lobby_code", &R::lobby_code),
                          wire::field("lobby_id", &R::lobby_id),
                          wire::field("max_bet", &R::max_bet),
                          wire::field("min_bet", &R::min_bet),
                          wire::field("owner_id", &R::owner_id),
                          wire::field("is_private", &R::is_private),
                          wire::field("started", &R::started),
                          wire::field("state", &R::state)};
    }
    bool operator==(const TableInfo&) const = default;
};

// "player-join-lobby"
struct RoomPlayersResponse {
    // Holds one player despite the plural in the type's name; the whole list comes as a TableInfo.
    RoomPlayer player{};

    static constexpr auto fields() { return std::tuple{wire::field("player", &RoomPlayersResponse::player)}; }
    bool operator==(const RoomPlayersResponse&) const = default;
};

// "player-left-lobby"
struct PlayerLeftResponse {
    std::string id{};

    static constexpr auto fields() { return std::tuple{wire::field("id", &PlayerLeftResponse::id)}; }
    bool operator==(const PlayerLeftResponse&) const = default;
};

// "change-chat-mode"
struct ChatModeResponse {
    std::string player_id{};
    // The request for this, SetChatModeParam, calls the same switch "mode" and names no player;
    // the two lists of keys must stay separate.
    bool value = false;  // true: that player's camera picture is shown at the table

    static constexpr auto fields() {
        return std::tuple{wire::field("player_id", &ChatModeResponse::player_id),
                          wire::field("value", &ChatModeResponse::value)};
    }
    bool operator==(const ChatModeResponse&) const = default;
};

// "find_room"
struct FindRoomParam {
    // A request built without setting this asks for a table that is not public.
    bool isPublic = false;

    static constexpr auto fields() { return std::tuple{wire::field("isPublic", &FindRoomParam::isPublic)}; }
    bool operator==(const FindRoomParam&) const = default;
};

// "join_room": the table's code as decimal text.
struct JoinRoomParam {
    // Text even though TableInfo::lobby_code is an integer: code 4821 is sent as "4821" in quotes.
    // InviteParam carries the same value under another key.
    std::string code{};

    static constexpr auto fields() { return std::tuple{wire::field("code", &JoinRoomParam::code)}; }
    bool operator==(const JoinRoomParam&) const = default;
};

// "report"
struct ReportParam {
    std::string id{};
    std::string reason{};

    static constexpr auto fields() {
        return std::tuple{wire::field("id", &ReportParam::id), wire::field("reason", &ReportParam::reason)};
    }
    bool operator==(const ReportParam&) const = default;
};

// "add_bots"
struct addBotsParam {
    // Starts at 0, so a request built without a number asks for no bots.
    std::int32_t count = 0;

    static constexpr auto fields() { return std::tuple{wire::field("count", &addBotsParam::count)}; }
    bool operator==(const addBotsParam&) const = default;
};

// "set_chat_mode"
struct SetChatModeParam {
    bool mode = false;

    static constexpr auto fields() { return std::tuple{wire::field("mode", &SetChatModeParam::mode)}; }
    bool operator==(const SetChatModeParam&) const = default;
};

// The body that would go with "remove_player"; nothing sends it.
struct removePlayerParam {
    std::string id{};

    static constexpr auto fields() { return std::tuple{wire::field("id", &removePlayerParam::id)}; }
    bool operator==(const removePlayerParam&) const = default;
};

// A table filter of the protocol; nothing sends it.
struct FilterParam {
    std::string Gender{};
    std::string Country{};
    bool Private = false;

    // These keys begin with a capital, unlike "gender" and "country_code" in RoomPlayer, and must
    // keep that spelling.
    static constexpr auto fields() {
        return std::tuple{wire::field("Gender", &FilterParam::Gender), wire::field("Country", &FilterParam::Country),
                          wire::field("Private", &FilterParam::Private)};
    }
    bool operator==(const FilterParam&) const = default;
};

// A table as the backend describes it elsewhere in the protocol; nothing reads it.
struct LobbyResponse {
    // Text here but an integer in TableInfo, although the key is the same, so one record cannot be
    // read in place of the other.
    std::string lobby_code{};
    std::string lobby_id{};
    std::string master_id{};
    // The limits are floats here and integers in TableInfo.
    float max_bet = 0;
    float min_bet = 0;
    float offer = 0;
    std::string owner_id{};
    // A single text, not a list of RoomPlayer as in TableInfo::list_players.
    std::string players{};
    bool isPrivate = false;
    std::string slave_id{};
    bool started = false;
    std::int32_t state = 0;
    std::int32_t timer_elapsed = 0;
    std::string waiting_player{};

    // "isPrivate" is the one key in this list written in mixed case; the others use underscores or
    // a single lower-case word.
    static constexpr auto fields() {
        using R = LobbyResponse;
        return std::tuple{wire::field("lobby_code", &R::lobby_code),
                          wire::field("lobby_id", &R::lobby_id),
                          wire::field("master_id", &R::master_id),
                          wire::field("max_bet", &R::max_bet),
                          wire::field("min_bet", &R::min_bet),
                          wire::field("offer", &R::offer),
                          wire::field("owner_id", &R::owner_id),
                          wire::field("players", &R::players),
                          wire::field("isPrivate", &R::isPrivate),
                          wire::field("slave_id", &R::slave_id),
                          wire::field("started", &R::started),
                          wire::field("state", &R::state),
                          wire::field("timer_elapsed", &R::timer_elapsed),
                          wire::field("waiting_player", &R::waiting_player)};
    }
    bool operator==(const LobbyResponse&) const = default;
};

}  // namespace QuorvexUtilities::ServerLink
