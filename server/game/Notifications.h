#pragma once
// The subjects and bodies of the game's notifications, built from the protocol's records so that
// field names and order are the records' own.

#include "server/game/TableView.h"
#include "server/game/TurnKind.h"
#include "protocol/records/ProtocolNames.h"

#include <string>
#include <string_view>

namespace server::game {

// The subjects and the action and decision words, as the protocol's catalogue writes them.
using Subject = QuorvexUtilities::ServerLink::ServerResponse;
using Word = QuorvexUtilities::ServerLink::ServerVariable;

// The action_preset of "player-turn" for each kind of turn.
std::string_view actionPreset(TurnKind kind);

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
