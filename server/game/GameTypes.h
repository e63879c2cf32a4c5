#pragma once
// The vocabulary the game's rules share: coins, game time, players and cards.

#include "cards/CardsHelper.h"
#include "server/core/UserKeys.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace server::game {

// Whole coins. The ledger stores integers; the wire carries them as floats.
using Coins = std::int64_t;

// Game time since an origin the server picks, already scaled by --time-scale. The rules never
// read a clock: every call is handed the time at which it happens.
using GameTime = std::chrono::milliseconds;

struct PlayerInfo {
    std::string id;
    std::string name;
    std::string avatarUrl;
    std::string countryCode;
    std::string gender;
    bool isBot = false;
    int level = 1;
    UserKey key = kNoUser;  // the ledger's number for `id`, given when the player sits down
};

struct Card {
    CardsHelper::CardType type;
    CardsHelper::CardSuit suit;
    friend bool operator==(const Card&, const Card&) = default;
};

using Hand = std::vector<Card>;

}  // namespace server::game
