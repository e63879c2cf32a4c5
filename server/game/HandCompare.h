#pragma once
// Who wins a challenge, and how strong a hand is among all hands of the deck (for the bots).

#include "server/game/GameTypes.h"

namespace server::game {

enum class ChallengeWinner { Master, Slave };

// The higher HandStrength wins; with equal strengths the kicker comparison decides; a full tie
// goes to the master.
ChallengeWinner challengeWinner(const Hand& master, const Hand& slave);

// The share (0..1) of all 10 626 four-card hands of the deck that this hand beats, ties counted
// half. It ignores which cards are already out: good enough to steer a bot.
double handOdds(const Hand& hand);

}  // namespace server::game
