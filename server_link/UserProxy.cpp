/*
 * Sends the requests about the signed-in player and turns the backend's JSON into typed events. A
 * request names its handler through answerTo; when the answer comes, the handler parses the
 * payload and raises the matching event, so callers get results by subscribing rather than from
 * the call. Only the profile is kept here, in user. Accepting an invitation also touches
 * RoomProxy, which has to expect the table that follows.
 */
#include "UserProxy.h"

#include "server_link/NetworkManager.h"
#include "protocol/records/ProtocolNames.h"
#include "protocol/wire/Json.h"

namespace QuorvexUtilities::ServerLink {

void UserProxy::requestUserProfile() {
    network_.rpc(std::string(ServerRequest::REQUEST_USER_PROFILE), answerTo(&UserProxy::receivedUser), nullptr, "{}");
}

void UserProxy::updateUser(const std::string& displayName, const std::string& avatarUrl, const std::string& gender,
                           const std::string& countryCode, const std::string& notificationPlayerId) {
    // The answer goes to the same handler as a profile request, so the stored profile changes when
    // the backend answers, not when this is called.
    network_.rpc(std::string(ServerRequest::UPDATE_USER_INFO), answerTo(&UserProxy::receivedUser), nullptr,
                 wire::toJson(UpdateUserInfoParam{displayName, avatarUrl, gender, countryCode, notificationPlayerId}));
}

void UserProxy::handleLogin(const std::string& platform, const std::string& customId, const std::string& token) {
    // The record takes the token before the custom id, the reverse of this method's parameters.
    // Both are strings, so a swap would still compile.
    network_.rpc(std::string(ServerRequest::HANDLE_LOGIN), answerTo(&UserProxy::onHandleLogin), nullptr,
                 wire::toJson(HandleLoginParam{platform, token, customId}));
}

void UserProxy::answerInvite(const std::string& tableNumber, const std::string& senderId, bool answer,
                             std::function<void(const std::string&)> success, std::function<void()> failure) {
    if (answer) {
        // Accepting joins the table: its announcement is awaited unless the answer is refused.
        auto& room = network_.proxyManager.roomProxy;
        room.awaitTable();
        // Wrapped even when the caller gave no failure callback, since the wrapper is what lowers
        // the count again. Declining skips both steps, so it lets no table in.
        failure = room.refusedThen(std::move(failure));
    }
    network_.rpc(std::string(ServerRequest::ANSWER_INVITE), std::move(success), std::move(failure),
                 wire::toJson(AnswerInviteParam{tableNumber, senderId, answer}));
}

void UserProxy::claimCountdown(std::function<void()> success, Refused refused) {
    std::function<void(const std::string&)> onAnswer;
    // Without a success callback onAnswer stays empty; wrapping an empty function would throw
    // std::bad_function_call when the answer came.
    if (success) onAnswer = [success](const std::string&) { success(); };
    network_.rpcWithRefusal(std::string(ServerRequest::CLAIM_COUNTDOWN), onAnswer, std::move(refused), "{}");
}

void UserProxy::requestLuckyWheel(Refused refused) {
    network_.rpcWithRefusal(std::string(ServerRequest::REQUEST_LUCKY_WHEEL), answerTo(&UserProxy::wheelRewardsReceived),
                            std::move(refused), "{}");
}

void UserProxy::claimLuckyWheel(Refused refused) {
    network_.rpcWithRefusal(std::string(ServerRequest::LUCKY_WHEEL_CLAIM), answerTo(&UserProxy::claimWheelReceived),
                            std::move(refused), "{}");
}

User UserProxy::parseUser(const std::string& c) { return wire::fromJson<User>(c); }
HandleLoginResponse UserProxy::parseHandleLogin(const std::string& c) { return wire::fromJson<HandleLoginResponse>(c); }
WheelRewardResponse UserProxy::parseLuckyWheelResponse(const std::string& c) {
    return wire::fromJson<WheelRewardResponse>(c);
}
WheelClaimResponse UserProxy::parseLuckyWheelClaim(const std::string& c) { return wire::fromJson<WheelClaimResponse>(c); }
// The invitation arrives inside a response record; subscribers get only the inner invite.
Invite UserProxy::parseInvite(const std::string& c) { return wire::fromJson<InvitationResponse>(c).invite; }
RewardData UserProxy::parseTimedRewardReceivedResponse(const std::string& c) { return wire::fromJson<RewardData>(c); }

void UserProxy::receivedUser(const std::string& content) {
    // Logged before parsing, so a text that fails to parse can still be read in the log, redacted
    // and cut after 4096 bytes.
    network_.engine().log().info(network_.loggedText(content));
    // Parsing finishes before the assignment, so if it throws, the previous profile stays and no
    // event is raised.
    user = parseUser(content);
    const User current = *user;  // a subscriber may ask for a new profile
    onUserReceived.raise(current);
}

void UserProxy::onHandleLogin(const std::string& content) {
    // Reconnecting is asked for before the event, so subscribers hear of the login after that call
    // has returned. The event is raised whether or not the backend wanted a new authentication.
    if (parseHandleLogin(content).reauthenticate) network_.reconnect();
    onHandleLoginReceived.raise();
}

void UserProxy::wheelRewardsReceived(const std::string& content) {
    onWheelRewardsReceived.raise(parseLuckyWheelResponse(content));
}

void UserProxy::claimWheelReceived(const std::string& content) { onClaimWheelReceived.raise(parseLuckyWheelClaim(content)); }

void UserProxy::receivedInvitation(const std::string& content) { onInvitationReceived.raise(parseInvite(content)); }

void UserProxy::timedRewardReceived(const std::string& content) {
    onTimedRewardReceived.raise(parseTimedRewardReceivedResponse(content));
}

}  // namespace QuorvexUtilities::ServerLink
