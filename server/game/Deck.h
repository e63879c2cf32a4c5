#pragma once
// The 24-card deck and how a round gets its cards. A round takes the first four cards for the
// first player in turn order (the seat after the dealer), the next four for the second, and so
// on; tests hand in a stacked deck to know every hand.

#include "server/game/GameRng.h"
#include "server/game/GameTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace server::game {

constexpr int kHandSize = 4;

using Deck = std::vector<Card>;
// Gives the deck of one round; called once per round with the table's random source.
using DealSource = std::function<Deck(GameRng&)>;

// Nine..Ace of Hearts, then of Diamonds, Clubs, Spades.
Deck fullDeck();
// Fisher-Yates with GameRng: the same seed gives the same order on every platform.
Deck shuffledDeck(GameRng& rng);

// The rules' view of a hand (index = position in the hand).
CardsHelper::Hand toCardData(const Hand& hand);
// "Ace of Spades" style, for logs and test messages.
std::string describe(const Hand& hand);

}  // namespace server::game
