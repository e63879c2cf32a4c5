#pragma once
// The rewards as pure functions of the stored state and the time: the countdown series, the
// daily series and the lucky wheel. Times are milliseconds of the rewards clock (Unix time on the
// server; the countdown's rest is a setting, so the server shortens it under --time-scale).

#include "server/game/GameRng.h"
#include "server/game/GameTypes.h"
#include "server/game/Outcome.h"
#include "server/game/RewardState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server::game {

struct WheelPrize {
    int key = 0;
    std::string name;
    std::string image;
    Coins reward = 0;
    int weight = 1;  // chance relative to the other prizes
};

struct RewardSettings {
    std::int64_t countdownRestMs = 600'000;
    int countdownSteps = 5;
    Coins countdownCoins = 1000;
    std::array<Coins, 7> dailyCoins{1000, 1500, 2000, 2500, 3000, 4000, 10000};  // the last is the jackpot
    Coins friendsBonusPerFriend = 100;
    Coins friendsBonusCap = 1000;
    std::vector<WheelPrize> wheel = {
        {1, "500 coins", "coins", 500, 20},     {2, "1000 coins", "coins", 1000, 18},
        {3, "1500 coins", "coins", 1500, 16},   {4, "2000 coins", "coins", 2000, 14},
        {5, "2500 coins", "coins", 2500, 12},   {6, "5000 coins", "coins", 5000, 10},
        {7, "7500 coins", "coins", 7500, 6},    {8, "10000 coins", "coins", 10000, 4},
    };
};

// RewardData.status.
enum class CountdownStatus : int { Counting = 0, CoinsDue = 1, WheelDue = 2 };

struct CountdownView {
    int state = 0;         // claims made in this series
    int rest = 0;          // whole seconds until the next claim, rounded up
    Coins reward = 0;      // coins of the next claim; 0 when the wheel is next
    CountdownStatus status = CountdownStatus::Counting;
};

struct DailyView {
    std::string date;      // "YYYY-MM-DD", UTC
    int day = 0;           // 1..7
    bool ready = false;    // granted by this very profile
};

// A new user's state: the first countdown runs from now.
RewardState freshRewardState(std::int64_t nowMs, const RewardSettings& settings);

CountdownView countdownView(const RewardState& state, std::int64_t nowMs, const RewardSettings& settings);
// When the running countdown ends ("countdown-finish"), or nothing while coins or the wheel are due.
std::optional<std::int64_t> countdownEndsAt(const RewardState& state, std::int64_t nowMs,
                                            const RewardSettings& settings);

struct RewardStep {
    Refusal refusal = Refusal::None;
    std::string message;
    Coins coins = 0;        // to grant
    RewardState next;       // to store with the grant
};

// Refused (9) while the rest is above zero or when the wheel is due instead.
RewardStep claimCountdown(const RewardState& state, std::int64_t nowMs, const RewardSettings& settings);

struct DailyStep {
    DailyView view;
    Coins coins = 0;
    RewardState next;
    bool changed = false;  // the state must be stored (with the coins)
};

// The first profile of a UTC day grants that day's coins; a missed day restarts the series, and
// after the seventh day it starts again at the first.
DailyStep dailyOnProfile(const RewardState& state, std::int64_t nowMs, const RewardSettings& settings);

struct WheelStep {
    RewardStep step;
    WheelPrize win;
    Coins friendsBonus = 0;
};

// Only while the wheel is due (9 otherwise): draws a prize by weight, adds the friends' bonus and
// restarts the countdown series.
WheelStep claimWheel(const RewardState& state, std::int64_t nowMs, int friendCount, GameRng& rng,
                     const RewardSettings& settings);

// "YYYY-MM-DD" of a UTC day number.
std::string utcDate(std::int64_t dayNumber);

}  // namespace server::game
