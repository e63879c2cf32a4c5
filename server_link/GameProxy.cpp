/*
 * Translates between the table's code and the backend in both directions. The player's moves
 * become RPCs with JSON payloads, sent without callbacks, so the caller learns neither success nor
 * refusal; NetworkManager just logs a refusal. In the other direction, each receiver parses a
 * notification's content into a record and raises an event with the record or chosen fields of it.
 * Nothing is remembered here between calls.
 */
#include "GameProxy.h"

#include "server_link/NetworkManager.h"
#include "protocol/records/ProtocolNames.h"
#include "protocol/wire/Json.h"

namespace QuorvexUtilities::ServerLink {

namespace {
// Payload for calls without parameters, which still send a valid JSON object.
const std::string kEmpty = "{}";
}

void GameProxy::sendReady() { network_.rpc(std::string(ServerRequest::READY), nullptr, nullptr, kEmpty); }

// Bet, withdraw and all-in share one RPC and differ only in the action name and amount. The amount
// goes out as given, so any limit has to be checked by the caller.
void GameProxy::sendAction(const std::string& action, int amount) {
    network_.rpc(std::string(ServerRequest::BET), nullptr, nullptr, wire::toJson(ActionParam{action, amount}));
}

void GameProxy::sendBet(int amount) { sendAction(std::string(ServerVariable::BET), amount); }
void GameProxy::sendWithdraw() { sendAction(std::string(ServerVariable::WITHDDRAW), 0); }
// The amount sent is 0, as for a withdrawal: the stake isn't worked out on this side.
void GameProxy::sendAllIn() { sendAction(std::string(ServerVariable::ALL_IN), 0); }

void GameProxy::sendChallenge() { network_.rpc(std::string(ServerRequest::CHALLENGE), nullptr, nullptr, kEmpty); }

void GameProxy::sendOffer(int amount) {
    network_.rpc(std::string(ServerRequest::OFFER), nullptr, nullptr, wire::toJson(OfferParam{amount}));
}

void GameProxy::respondToOffer(bool accept) {
    network_.rpc(std::string(ServerRequest::ANSWER), nullptr, nullptr, wire::toJson(RespondToOfferParam{accept}));
}

// Uses the same RPC as respondToOffer, so only the payload tells the two apart: that one carries
// the accept flag, this one an amount.
void GameProxy::makeCounterOffer(int amount) {
    network_.rpc(std::string(ServerRequest::ANSWER), nullptr, nullptr, wire::toJson(MakeCounterOfferParam{amount}));
}

// The parsers only convert and raise nothing. Each receiver parses before it raises, so if parsing
// throws, no handler runs.
HandResponse GameProxy::parseHandData(const std::string& c) { return wire::fromJson<HandResponse>(c); }
std::string GameProxy::parseDealer(const std::string& c) { return wire::fromJson<DealerResponse>(c).dealer_id; }
// Shared by masterReceived and slaveReceived: the content has the same form, and only the event
// raised tells the roles apart.
std::string GameProxy::parseUserId(const std::string& c) { return wire::fromJson<UserIdResponse>(c).id; }
PlayerTurnResponse GameProxy::parsePlayerResponse(const std::string& c) { return wire::fromJson<PlayerTurnResponse>(c); }
BetResponse GameProxy::parseBetChange(const std::string& c) { return wire::fromJson<BetResponse>(c); }
BalanceResponse GameProxy::parseBalance(const std::string& c) { return wire::fromJson<BalanceResponse>(c); }
BetActionResponse GameProxy::parseBetAction(const std::string& c) { return wire::fromJson<BetActionResponse>(c); }
AnswerOfferResponse GameProxy::parseAnswerOfferResponse(const std::string& c) {
    return wire::fromJson<AnswerOfferResponse>(c);
}
CardShowupResponse GameProxy::parseCardShowup(const std::string& c) { return wire::fromJson<CardShowupResponse>(c); }

void GameProxy::gotHandReceived(const std::string& content) { onGotHandReceived.raise(parseHandData(content)); }
void GameProxy::roundStartReceived(const std::string& content) { onRoundStartReceived.raise(parseDealer(content)); }
void GameProxy::masterReceived(const std::string& content) { onMasterReceived.raise(parseUserId(content)); }
void GameProxy::slaveReceived(const std::string& content) { onSlaveReceived.raise(parseUserId(content)); }

// Parses the same record as masterChallengeReceived, but passes its offer field third where that
// one passes challenge. Keep the two apart when editing either.
void GameProxy::playerTurnReceived(const std::string& content) {
    const auto r = parsePlayerResponse(content);
    onPlayerTurnReceived.raise(r.player_id, r.action_preset, r.offer);
}

void GameProxy::masterChallengeReceived(const std::string& content) {
    const auto r = parsePlayerResponse(content);
    onMasterChallengeReceived.raise(r.player_id, r.action_preset, r.challenge);
}

void GameProxy::betChangeReceived(const std::string& content) {
    const auto r = parseBetChange(content);
    onBetChangeReceived.raise(r.id, r.bet);
}

void GameProxy::balanceChangeReceived(const std::string& content) {
    const auto r = parseBalance(content);
    onBalanceChangeReceived.raise(r.id, r.balance);
}

void GameProxy::playerBetActionReceived(const std::string& content) {
    const auto r = parseBetAction(content);
    // Arguments go by position, with the balance ahead of the bet. Handlers must take them in that
    // order, as swapped numbers could go unnoticed.
    onPlayerBetActionReceived.raise(r.id, r.action, r.balance, r.bet);
}

void GameProxy::masterOfferAnswerReceived(const std::string& content) {
    const auto r = parseAnswerOfferResponse(content);
    onOfferAnswerMasterReceived.raise(r.player_id, r.decision, r.offer);
}

// Reads the same record as masterOfferAnswerReceived but hands on only the player and the
// decision; the offer in the record is dropped.
void GameProxy::counterOfferAnswerReceived(const std::string& content) {
    const auto r = parseAnswerOfferResponse(content);
    onCounterOfferAnswerReceived.raise(r.player_id, r.decision);
}

// Passes the whole record, as gotHandReceived does, so a new field in it reaches handlers without
// a change here.
void GameProxy::cardShowupReceived(const std::string& content) { onCardShowupReceived.raise(parseCardShowup(content)); }

}  // namespace QuorvexUtilities::ServerLink
