/*
 * Builds a table from notification subject to proxy handler once, in the constructor, then looks
 * up each incoming subject in it and passes the content on unparsed. Parsing and raising events
 * are left to the proxies, so supporting a new subject means adding a handler and one row here.
 */
#include "ProxyManager.h"

#include "protocol/records/ProtocolNames.h"

namespace QuorvexUtilities::ServerLink {

// The proxies are built before the table, whose entries hold their addresses. The manager must
// therefore stay where it was constructed.
ProxyManager::ProxyManager(NetworkManager& network)
    : userProxy(network), roomProxy(network), gameProxy(network), friendsProxy(network) {
    using R = ServerResponse;
    // Deduces the proxy's class from the pointer, so a handler belonging to another class does not
    // compile.
    auto to = [](auto* proxy, void (std::remove_pointer_t<decltype(proxy)>::*handler)(const std::string&)) {
        return [proxy, handler](const std::string& content) { (proxy->*handler)(content); };
    };
    // Subjects must be unique, since the map keeps one handler per key.
    routes_ = {
        {std::string(R::LOBBY_INVITE), to(&userProxy, &UserProxy::receivedInvitation)},
        {std::string(R::REWARD_FINISHED), to(&userProxy, &UserProxy::timedRewardReceived)},
        {std::string(R::ADD_FRIEND_REQUEST), to(&friendsProxy, &FriendsProxy::friendRequestReceived)},
        {std::string(R::PLAYER_JOIN_LOBBY), to(&roomProxy, &RoomProxy::playerJoinedReceived)},
        {std::string(R::PLAYER_LEFT_LOBBY), to(&roomProxy, &RoomProxy::playerLeftReceived)},
        {std::string(R::LOBBY_PLAYERS), to(&roomProxy, &RoomProxy::tableInfoReceived)},
        {std::string(R::CHAT_MODE), to(&roomProxy, &RoomProxy::chatModeChangeReceived)},
        {std::string(R::CARDS_SHOWUP), to(&gameProxy, &GameProxy::cardShowupReceived)},
        {std::string(R::ROUND_STARTED), to(&gameProxy, &GameProxy::roundStartReceived)},
        {std::string(R::GOT_HAND), to(&gameProxy, &GameProxy::gotHandReceived)},
        {std::string(R::MASTER), to(&gameProxy, &GameProxy::masterReceived)},
        {std::string(R::CHANGE_SLAVE), to(&gameProxy, &GameProxy::slaveReceived)},
        {std::string(R::CHANGE_BALANCE), to(&gameProxy, &GameProxy::balanceChangeReceived)},
        {std::string(R::PLAYER_BET_ACTION), to(&gameProxy, &GameProxy::playerBetActionReceived)},
        {std::string(R::PLAYER_TURN), to(&gameProxy, &GameProxy::playerTurnReceived)},
        {std::string(R::MASTER_CHALLENGE), to(&gameProxy, &GameProxy::masterChallengeReceived)},
        {std::string(R::OFFER_ANSWER), to(&gameProxy, &GameProxy::masterOfferAnswerReceived)},
        {std::string(R::COUNTER_OFFER_ANSWER), to(&gameProxy, &GameProxy::counterOfferAnswerReceived)},
    };
}

void ProxyManager::onNotificationReceived(const std::optional<std::string>& subject, const std::string& content) {
    if (!subject) return;
    // Uses find because operator[] would insert an empty function for an unknown subject, and
    // calling that would throw.
    if (auto route = routes_.find(*subject); route != routes_.end()) route->second(content);
}

}  // namespace QuorvexUtilities::ServerLink
