#pragma once
// The protocol's vocabulary: the one place where the client, the backend, the load driver and
// the benchmarks find its words (scripts/check-protocol-words.py fails on any other). Every value
// is case-sensitive and is sent or compared exactly as written here. A new RPC is one line in
// ServerRequest plus its handler (server/README.md, "Adding a feature").

#include <string_view>

namespace QuorvexUtilities::ServerLink {

// RPC ids.
class ServerRequest {
public:
    // The value ends in an "s" that the name lacks. Names and values differ in several places, so
    // take the text from the constant and do not rebuild it from the name.
    static constexpr std::string_view UPDATE_USER_INFO = "update_user_infos";
    static constexpr std::string_view REQUEST_USER_PROFILE = "user_profile";
    static constexpr std::string_view HANDLE_LOGIN = "handle_login";
    static constexpr std::string_view ANSWER_INVITE = "answer_invite";
    static constexpr std::string_view REQUEST_LUCKY_WHEEL = "luckywheel";
    static constexpr std::string_view LUCKY_WHEEL_CLAIM = "claim_luckywheel";
    static constexpr std::string_view CLAIM_COUNTDOWN = "claim_countdown";
    // Uses FriendsParam as its request and FriendsResponse as its answer.
    static constexpr std::string_view LIST_FRIENDS_RPC = "list_friends";
    static constexpr std::string_view LAST_ONLINE = "last_online";  // never sent
    static constexpr std::string_view INVITE_PLAYER = "invite_player";
    static constexpr std::string_view ADD_BOTS = "add_bots";
    static constexpr std::string_view REMOVE_PLAYER = "remove_player";  // never sent
    static constexpr std::string_view FIND_ROOM = "find_room";
    // Its body, JoinRoomParam, carries the table's number as text, not as a JSON number.
    static constexpr std::string_view JOIN_ROOM = "join_room";
    // The request only; the change is announced under the subject "change-chat-mode", with a
    // different record and different keys.
    static constexpr std::string_view SET_CHAT_MODE = "set_chat_mode";
    static constexpr std::string_view LEAVE_LOBBY = "left_table";
    static constexpr std::string_view REPORT = "report";
    static constexpr std::string_view READY = "ready";
    // The same text as ServerVariable::BET, which is the action word inside this call's body: a
    // plain bet has "bet" both as RPC id and as action.
    static constexpr std::string_view BET = "bet";
    static constexpr std::string_view CHALLENGE = "challenge";
    // Goes with either RespondToOfferParam or MakeCounterOfferParam, depending on whether the
    // offer is settled or countered.
    static constexpr std::string_view ANSWER = "answer";
    static constexpr std::string_view OFFER = "offer";
};

// Notification subjects. Those marked "no route" are known but have no handler.
class ServerResponse {
public:
    static constexpr std::string_view LEVEL_UP = "lvl-up";  // no route
    static constexpr std::string_view PLAYER_EXP = "player-exp";  // no route
    static constexpr std::string_view LOBBY_INVITE = "lobby-invite";
    // The value speaks of a countdown, not of a reward; search for the text when tracing this
    // subject in a log.
    static constexpr std::string_view REWARD_FINISHED = "countdown-finish";
    // Written with underscores, unlike most subjects here, so hyphens cannot be assumed when
    // telling subjects from RPC ids.
    static constexpr std::string_view ADD_FRIEND_REQUEST = "add_friend_request";
    static constexpr std::string_view LEFT_TABLE = "left_table";  // no route; also the RPC id LEAVE_LOBBY
    static constexpr std::string_view PLAYER_JOIN_LOBBY = "player-join-lobby";
    static constexpr std::string_view PLAYER_LEFT_LOBBY = "player-left-lobby";
    static constexpr std::string_view LOBBY_PLAYERS = "lobby-players";
    static constexpr std::string_view LOBBY_TIMER_START = "lobby-timer-start";  // no route
    static constexpr std::string_view LOBBY_TIME_CANCEL = "lobby-timer-cancel";  // no route
    static constexpr std::string_view PLAYER_READY = "player-ready";  // no route
    static constexpr std::string_view CHAT_MODE = "change-chat-mode";
    static constexpr std::string_view GAME_STARTED = "game-started";  // no route
    static constexpr std::string_view CARDS_SHOWUP = "cards-showup";
    // A lookup table keyed by subject can hold only one entry for the two names; registering both
    // would collide or replace the first.
    static constexpr std::string_view CHANGE_CHAT_MODE = "change-chat-mode";  // the same subject as CHAT_MODE
    static constexpr std::string_view ROUND_STARTED = "round-started";
    // The value begins with "timer", the name with "TIME".
    static constexpr std::string_view TIME_TO_START = "timer-to-start";  // no route
    static constexpr std::string_view CHANGE_OWNER = "change-owner";  // no route
    static constexpr std::string_view INVITE_REMOVED = "invite-removed";  // no route
    static constexpr std::string_view GOT_HAND = "got-hand";
    static constexpr std::string_view MASTER = "master";
    static constexpr std::string_view CHANGE_SLAVE = "change-slave";
    static constexpr std::string_view CHANGE_BALANCE = "change-balance";
    static constexpr std::string_view PLAYER_BET_ACTION = "player-bet-action";
    static constexpr std::string_view PLAYER_TURN = "player-turn";
    static constexpr std::string_view MASTER_CHALLENGE = "master-challenge";
    // Shares AnswerOfferResponse with the next subject, so a handler for both must keep the
    // subject to know which offer was answered.
    static constexpr std::string_view OFFER_ANSWER = "offer-answer";
    static constexpr std::string_view COUNTER_OFFER_ANSWER = "counter-offer-answer";
};

// Words carried inside records: the backend's action and decision words, and the two genders.
class ServerVariable {
public:
    static constexpr std::string_view COUNTER_OFFER = "counter-offer";
    static constexpr std::string_view DECLINE = "declined";
    static constexpr std::string_view ACCEPT = "accepted";
    static constexpr std::string_view CHALLENGE_SLAVE = "challenge-slave";
    static constexpr std::string_view ANSWER_SLAVE = "answer-slave";
    static constexpr std::string_view BET = "bet";
    static constexpr std::string_view WITHDDRAW = "withdraw";  // two D: the established name
    static constexpr std::string_view ALL_IN = "allin";  // sent as a bet's action; the local backend refuses it
    // The genders begin with a capital, unlike the other words in this class, and a comparison
    // with "female" fails.
    static constexpr std::string_view FEMALE = "Female";
    static constexpr std::string_view MALE = "Male";
};

}  // namespace QuorvexUtilities::ServerLink
