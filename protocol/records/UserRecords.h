#pragma once
// The user messages: the player's profile, sign-in with an account, invitations, the countdown
// reward and the lucky wheel.

#include "protocol/records/RoomRecords.h"
#include "protocol/wire/Field.h"

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace QuorvexUtilities::ServerLink {

struct DailyReward {
    std::string date{};
    std::int32_t day = 0;  // which day of the series is offered
    bool ready = false;  // a daily reward waits to be collected

    static constexpr auto fields() {
        return std::tuple{wire::field("date", &DailyReward::date), wire::field("day", &DailyReward::day),
                          wire::field("ready", &DailyReward::ready)};
    }
    bool operator==(const DailyReward&) const = default;
};

// The countdown reward; also the content of "countdown-finish".
struct RewardData {
    std::int32_t state = 0;  // steps of the series already reached
    std::int32_t rest = 0;  // whole seconds until the next claim
    std::int32_t reward = 0;  // coins of the next claim; 0 when the next prize is the wheel
    std::int32_t status = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("state", &RewardData::state), wire::field("rest", &RewardData::rest),
                          wire::field("reward", &RewardData::reward), wire::field("status", &RewardData::status)};
    }
    bool operator==(const RewardData&) const = default;
};

// An invitation to a table: From is the inviter, found among LobbyInfo.list_players.
struct Invite {
    std::string From{};
    std::string To{};
    std::string Table{};
    TableInfo LobbyInfo{};

    static constexpr auto fields() {
        return std::tuple{wire::field("From", &Invite::From), wire::field("To", &Invite::To),
                          wire::field("Table", &Invite::Table), wire::field("LobbyInfo", &Invite::LobbyInfo)};
    }
    bool operator==(const Invite&) const = default;
};

// The player's profile, the answer of "user_profile" and "update_user_infos".
struct User {
    std::string id{};
    float Gems = 0;
    std::int32_t Level = 0;
    float Xp = 0;
    float XpToNext = 0;
    float Balance = 0;
    std::string CountryCode{};
    std::string DisplayName{};
    std::string AvatarURL{};
    std::string Username{};
    std::string Gender{};  // "Female" or "Male"
    std::string Platform{};
    std::string CustomID{};
    std::string FacebookID{};
    std::string LastOnline{};
    std::string LastReport{};
    bool Online = false;
    RewardData RewardCountdown{};
    std::string Timezone{};
    // Qualified: the members take the names of their types.
    ServerLink::DailyReward DailyReward{};
    std::vector<Invite> Invites{};
    ServerLink::TableInfo TableInfo{};  // the table the player is seated at, if any

    static constexpr auto fields() {
        return std::tuple{wire::field("id", &User::id),
                          wire::field("Gems", &User::Gems),
                          wire::field("Level", &User::Level),
                          wire::field("Xp", &User::Xp),
                          wire::field("XpToNext", &User::XpToNext),
                          wire::field("Balance", &User::Balance),
                          wire::field("CountryCode", &User::CountryCode),
                          wire::field("DisplayName", &User::DisplayName),
                          wire::field("AvatarURL", &User::AvatarURL),
                          wire::field("Username", &User::Username),
                          wire::field("Gender", &User::Gender),
                          wire::field("Platform", &User::Platform),
                          wire::field("CustomID", &User::CustomID),
                          wire::field("FacebookID", &User::FacebookID),
                          wire::field("LastOnline", &User::LastOnline),
                          wire::field("LastReport", &User::LastReport),
                          wire::field("Online", &User::Online),
                          wire::field("RewardCountdown", &User::RewardCountdown),
                          wire::field("Timezone", &User::Timezone),
                          wire::field("DailyReward", &User::DailyReward),
                          wire::field("Invites", &User::Invites),
                          wire::field("TableInfo", &User::TableInfo)};
    }
    bool operator==(const User&) const = default;
};

// "lobby-invite"
struct InvitationResponse {
    Invite invite{};

    static constexpr auto fields() { return std::tuple{wire::field("invite", &InvitationResponse::invite)}; }
    bool operator==(const InvitationResponse&) const = default;
};

// Answer of "handle_login": true when the session must be authenticated again.
struct HandleLoginResponse {
    bool reauthenticate = false;

    static constexpr auto fields() {
        return std::tuple{wire::field("reauthenticate", &HandleLoginResponse::reauthenticate)};
    }
    bool operator==(const HandleLoginResponse&) const = default;
};

// One prize on the wheel.
struct WheelReward {
    std::int32_t key = 0;
    std::string name{};
    std::string image{};
    std::int32_t reward = 0;  // coins

    static constexpr auto fields() {
        return std::tuple{wire::field("key", &WheelReward::key), wire::field("name", &WheelReward::name),
                          wire::field("image", &WheelReward::image), wire::field("reward", &WheelReward::reward)};
    }
    bool operator==(const WheelReward&) const = default;
};

// Answer of "luckywheel": the prizes in wheel order.
struct WheelRewardResponse {
    std::vector<WheelReward> rewards{};

    static constexpr auto fields() { return std::tuple{wire::field("rewards", &WheelRewardResponse::rewards)}; }
    bool operator==(const WheelRewardResponse&) const = default;
};

// Answer of "claim_luckywheel": the prize won (matched to the wheel by key) and the friends' bonus.
struct WheelClaimResponse {
    WheelReward win{};
    std::int32_t friends_bonus = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("win", &WheelClaimResponse::win),
                          wire::field("friends_bonus", &WheelClaimResponse::friends_bonus)};
    }
    bool operator==(const WheelClaimResponse&) const = default;
};

// A point in time as whole seconds.
struct TimeResponse {
    std::int32_t seconds = 0;

    static constexpr auto fields() { return std::tuple{wire::field("seconds", &TimeResponse::seconds)}; }
    bool operator==(const TimeResponse&) const = default;
};

// "update_user_infos": an empty value asks the backend to keep what it has.
struct UpdateUserInfoParam {
    std::string display_name{};
    std::string avatar_url{};
    std::string gender{};
    std::string country_code{};
    std::string notification_player_id{};

    static constexpr auto fields() {
        using R = UpdateUserInfoParam;
        return std::tuple{wire::field("display_name", &R::display_name), wire::field("avatar_url", &R::avatar_url),
                          wire::field("gender", &R::gender), wire::field("country_code", &R::country_code),
                          wire::field("notification_player_id", &R::notification_player_id)};
    }
    bool operator==(const UpdateUserInfoParam&) const = default;
};

// "handle_login"
struct HandleLoginParam {
    std::string platform{};
    std::string token{};  // never logged
    std::string custom_id{};

    static constexpr auto fields() {
        return std::tuple{wire::field("platform", &HandleLoginParam::platform),
                          wire::field("token", &HandleLoginParam::token),
                          wire::field("custom_id", &HandleLoginParam::custom_id)};
    }
    bool operator==(const HandleLoginParam&) const = default;
};

// "answer_invite": lobby_id is the table's code as decimal text.
struct AnswerInviteParam {
    std::string lobby_id{};
    std::string sender_id{};
    bool resolution = false;

    static constexpr auto fields() {
        return std::tuple{wire::field("lobby_id", &AnswerInviteParam::lobby_id),
                          wire::field("sender_id", &AnswerInviteParam::sender_id),
                          wire::field("resolution", &AnswerInviteParam::resolution)};
    }
    bool operator==(const AnswerInviteParam&) const = default;
};

}  // namespace QuorvexUtilities::ServerLink
