#pragma once
// A table and its players as the protocol shows them (TableInfo and RoomPlayer), in plain
// values; Notifications.cpp turns them into the wire records.

#include "server/game/GameTypes.h"

#include <string>
#include <vector>

namespace server::game {

// RoomPlayer.bet_action: what the player did with the bet of the current round.
enum class BetAction : int { None = 0, Bet = 1, Withdraw = 2 };

// TableInfo.state.
enum class TableState : int { Waiting = 0, Starting = 1, Playing = 2 };

struct SeatView {
    PlayerInfo player;
    int seat = 0;
    bool inGame = false;   // takes part in the round being played
    bool winner = false;   // only in "cards-showup"
    Hand hand;             // only in "cards-showup"
    BetAction betAction = BetAction::None;
    Coins bet = 0;
    bool ready = false;
    bool dealer = false;
    Coins balance = 0;
};

struct TableView {
    std::vector<SeatView> players;  // in seat order
    int lobbyCode = 0;
    std::string lobbyId;
    Coins maxBet = 0;
    Coins minBet = 0;
    std::string ownerId;
    bool isPrivate = false;
    bool started = false;
    TableState state = TableState::Waiting;
};

}  // namespace server::game
