#pragma once
// The table rules' numbers. All times are game time: the server scales them with --time-scale.

#include "server/game/GameTypes.h"

#include <chrono>

namespace server::game {

struct GameSettings {
    static constexpr int kSeats = 6;

    Coins minBet = 500;
    Coins maxBet = 10000;
    GameTime startDelay = std::chrono::seconds(3);      // enough players ready -> round starts
    GameTime nextRoundDelay = std::chrono::seconds(5);  // round over -> next one may start
    GameTime turnTimeout = std::chrono::seconds(20);    // then the turn is played for the player
    GameTime botThinkMin = std::chrono::milliseconds(1000);
    GameTime botThinkMax = std::chrono::milliseconds(2000);
    GameTime offlineGrace = std::chrono::seconds(60);   // socket gone this long -> leaves the table
    Coins botStartBalance = 50000;  // what a bot sits down with, from the house
    int botPool = 60;               // bots "bot-1" to "bot-60"; at most that many seated at once
    int botTablesPerAccount = 1;    // tables at which one account's bots may sit at once
    GameTime botIdle = std::chrono::seconds(120);  // no human move this long -> the bots leave
};

}  // namespace server::game
