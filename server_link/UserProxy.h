#pragma once
// The signed-in player's profile as the backend last sent it, and the messages about the player:
// profile, sign-in with an account, invitations, the countdown reward and the lucky wheel.

#include "engine/Event.h"
#include "server_link/BackendClient.h"
#include "protocol/records/UserRecords.h"

#include <functional>
#include <optional>
#include <string>

class NetworkManager;

namespace QuorvexUtilities::ServerLink {

class UserProxy {
public:
    explicit UserProxy(NetworkManager& network) : network_(network) {}

    // Absent until the first profile answer; each answer replaces it whole.
    std::optional<User> user;

    engine::Event<const User&> onUserReceived;
    engine::Event<const Invite&> onInvitationReceived;
    engine::Event<> onHandleLoginReceived;
    engine::Event<const RewardData&> onTimedRewardReceived;
    engine::Event<const WheelRewardResponse&> onWheelRewardsReceived;
    engine::Event<const WheelClaimResponse&> onClaimWheelReceived;

    void requestUserProfile();
    void updateUser(const std::string& displayName, const std::string& avatarUrl, const std::string& gender,
                    const std::string& countryCode, const std::string& notificationPlayerId);
    void handleLogin(const std::string& platform, const std::string& customId, const std::string& token);
    void answerInvite(const std::string& tableNumber, const std::string& senderId, bool answer,
                      std::function<void(const std::string&)> success = nullptr,
                      std::function<void()> failure = nullptr);
    // `refused` hears the backend's refusal (a claim before its time is code 9).
    using Refused = std::function<void(const ApiError&)>;
    void claimCountdown(std::function<void()> success = nullptr, Refused refused = nullptr);
    void requestLuckyWheel(Refused refused = nullptr);
    void claimLuckyWheel(Refused refused = nullptr);

    // Answers.
    void receivedUser(const std::string& content);
    void onHandleLogin(const std::string& content);
    void wheelRewardsReceived(const std::string& content);
    void claimWheelReceived(const std::string& content);
    // Notifications.
    void receivedInvitation(const std::string& content);
    void timedRewardReceived(const std::string& content);

    static User parseUser(const std::string& content);
    static HandleLoginResponse parseHandleLogin(const std::string& content);
    static WheelRewardResponse parseLuckyWheelResponse(const std::string& content);
    static WheelClaimResponse parseLuckyWheelClaim(const std::string& content);
    static Invite parseInvite(const std::string& content);
    static RewardData parseTimedRewardReceivedResponse(const std::string& content);

private:
    // An answer handler as a callback; its parse errors end up in the log like any failure.
    std::function<void(const std::string&)> answerTo(void (UserProxy::*handler)(const std::string&)) {
        return [this, handler](const std::string& payload) { (this->*handler)(payload); };
    }
    NetworkManager& network_;
};

}  // namespace QuorvexUtilities::ServerLink
