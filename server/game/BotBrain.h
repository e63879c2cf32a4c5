#pragma once
// How a bot plays its turn. It sees what a player at its seat sees (its own hand, the stakes and
// the amounts on the table) and answers with a move that the table then checks like any other.

#include "server/game/GameRng.h"
#include "server/game/GameTypes.h"
#include "server/game/TurnKind.h"

namespace server::game {

struct BotView {
    TurnKind kind = TurnKind::Bet;
    Hand hand;
    Coins minBet = 0;
    Coins lowestBet = 0;   // Bet: the smallest allowed bet
    Coins highestBet = 0;  // Bet: the largest allowed bet (below lowestBet: only withdraw)
    Coins masterStake = 0;
    Coins slaveStake = 0;
    Coins offer = 0;       // SlaveAnswer: the offer; MasterCounter: the ask
};

struct BotMove {
    enum class Kind { Bet, Withdraw, Offer, Challenge, Accept, Decline, Counter };
    Kind kind = Kind::Withdraw;
    Coins amount = 0;
};

// Stronger hands bet more and challenge; weaker ones buy peace with offers or take them.
BotMove decideBotMove(const BotView& view, GameRng& rng);

}  // namespace server::game
