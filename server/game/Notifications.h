#pragma once
// The subjects and bodies of the game's notifications, built from the protocol's records so that
// field names and order are the records' own.

#include "server/game/TableView.h"
#include "server/game/TurnKind.h"

#include <string>
#include <string_view>

namespace server::game {

namespace subject {
inline constexpr std::string_view kRoundStarted = "round-started";
inline constexpr std::string_view kGotHand = "got-hand";
inline constexpr std::string_view kPlayerTurn = "player-turn";
inline constexpr std::string_view kPlayerBetAction = "player-bet-action";
inline constexpr std::string_view kMaster = "master";
inline constexpr std::string_view kChangeSlave = "change-slave";
inline constexpr std::string_view kOfferAnswer = "offer-answer";
inline constexpr std::string_view kCounterOfferAnswer = "counter-offer-answer";
inline constexpr std::string_view kMasterChallenge = "master-challenge";
inline constexpr std::string_view kChangeBalance = "change-balance";
inline constexpr std::string_view kCardsShowup = "cards-showup";
inline constexpr std::string_view kLobbyPlayers = "lobby-players";
inline constexpr std::string_view kPlayerJoinLobby = "player-join-lobby";
inline constexpr std::string_view kPlayerLeftLobby = "player-left-lobby";
inline constexpr std::string_view kChangeChatMode = "change-chat-mode";
inline constexpr std::string_view kCountdownFinish = "countdown-finish";
}  // namespace subject

// The action and decision words carried inside the bodies.
namespace word {
inline constexpr std::string_view kBet = "bet";
inline constexpr std::string_view kWithdraw = "withdraw";
inline constexpr std::string_view kChallengeSlave = "challenge-slave";
inline constexpr std::string_view kAnswerSlave = "answer-slave";
inline constexpr std::string_view kCounterOffer = "counter-offer";
inline constexpr std::string_view kAccepted = "accepted";
inline constexpr std::string_view kDeclined = "declined";

// The action_preset of "player-turn" for each kind of turn.
std::string_view actionPreset(TurnKind kind);
}  // namespace word

namespace body {
std::string roundStarted(std::string_view dealerId);
std::string gotHand(const Hand& hand);
// "player-turn" and "master-challenge".
std::string playerTurn(std::string_view actionPreset, std::string_view playerId, bool challenge, Coins offer);
std::string playerBetAction(std::string_view id, std::string_view action, Coins balance, Coins bet);
// "master" and "change-slave".
std::string userId(std::string_view id);
// "offer-answer" and "counter-offer-answer".
std::string answer(std::string_view playerId, std::string_view decision, Coins balance, Coins offer);
std::string changeBalance(std::string_view id, Coins balance);
std::string cardsShowup(const std::vector<SeatView>& players);
std::string lobbyPlayers(const TableView& table);
std::string playerJoinLobby(const SeatView& player);
std::string playerLeftLobby(std::string_view id);
std::string changeChatMode(std::string_view playerId, bool value);
}  // namespace body

}  // namespace server::game
