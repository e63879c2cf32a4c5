/*
 * Joins two directions of traffic for the round. Outgoing moves go through the send, respond and
 * counter-offer methods to the NetworkManager held by reference. Incoming notifications reach the
 * public handlers from ProxyManager's route table, on the main thread and in arrival order. The
 * private static parsers give the record type each kind of content becomes, and the public events
 * are what a table subscribes to.
 */
#pragma once
// Carries the round of play: sends the local player's moves and turns the backend's game
// notifications into typed events. It keeps no game state; the table decides what each event means.

#include "engine/Event.h"
#include "protocol/records/GameRecords.h"

#include <string>

// Only declared here, because NetworkManager.h includes ProxyManager.h, which includes this
// header; including it back would make a cycle. The declaration must stay outside the namespace
// below, or it would name a different class.
class NetworkManager;

namespace QuorvexUtilities::ServerLink {

class GameProxy {
public:
    explicit GameProxy(NetworkManager& network) : network_(network) {}

    void sendReady();
    void sendBet(int amount);
    void sendWithdraw();
    void sendAllIn();
    void sendChallenge();
    void sendOffer(int amount);
    void respondToOffer(bool accept);
    void makeCounterOffer(int amount);

    engine::Event<const HandResponse&> onGotHandReceived;
    engine::Event<const std::string&> onRoundStartReceived;
    engine::Event<const std::string&> onMasterReceived;
    engine::Event<const std::string&> onSlaveReceived;
    engine::Event<const std::string&, const std::string&, int> onPlayerTurnReceived;
    engine::Event<const std::string&, const std::string&, bool> onMasterChallengeReceived;
    engine::Event<const std::string&, float> onBetChangeReceived;
    engine::Event<const std::string&, float> onBalanceChangeReceived;
    engine::Event<const std::string&, const std::string&, float, float> onPlayerBetActionReceived;
    engine::Event<const std::string&, const std::string&, int> onOfferAnswerMasterReceived;
    engine::Event<const std::string&, const std::string&> onCounterOfferAnswerReceived;
    engine::Event<const CardShowupResponse&> onCardShowupReceived;

    // Handlers, each given the notification's content.
    void gotHandReceived(const std::string& content);
    // The route table accepts only handlers of the form void(const std::string&), so one with
    // another signature cannot be routed.
    void roundStartReceived(const std::string& content);
    void masterReceived(const std::string& content);
    void slaveReceived(const std::string& content);
    void playerTurnReceived(const std::string& content);
    void masterChallengeReceived(const std::string& content);
    void betChangeReceived(const std::string& content);
    void balanceChangeReceived(const std::string& content);
    void playerBetActionReceived(const std::string& content);
    void masterOfferAnswerReceived(const std::string& content);
    void counterOfferAnswerReceived(const std::string& content);
    void cardShowupReceived(const std::string& content);

private:
    void sendAction(const std::string& action, int amount);

    // Static, so parsing depends on nothing but the text and cannot touch the proxy.
    static HandResponse parseHandData(const std::string& content);
    static std::string parseDealer(const std::string& content);
    static std::string parseUserId(const std::string& content);
    static PlayerTurnResponse parsePlayerResponse(const std::string& content);
    static BetResponse parseBetChange(const std::string& content);
    static BalanceResponse parseBalance(const std::string& content);
    static BetActionResponse parseBetAction(const std::string& content);
    static AnswerOfferResponse parseAnswerOfferResponse(const std::string& content);
    static CardShowupResponse parseCardShowup(const std::string& content);

    // Not owned. The proxy lives inside NetworkManager, through proxyManager, so the reference
    // holds for the proxy's whole life.
    NetworkManager& network_;
};

}  // namespace QuorvexUtilities::ServerLink
