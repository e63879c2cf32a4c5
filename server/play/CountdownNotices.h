#pragma once
// "countdown-finish" for players online when their reward countdown ends: one timer per online
// player with a countdown running, armed when the socket opens and after each claim.

#include "server/core/Timers.h"
#include "server/game/Rewards.h"
#include "server/realtime/Presence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

namespace server {

class CountdownNotices {
public:
    // `wallMs`: the rewards clock, Unix milliseconds.
    CountdownNotices(Timers& timers, Presence& presence, game::Rewards& rewards, std::function<std::int64_t()> wallMs)
        : timers_(timers), presence_(presence), rewards_(rewards), wallMs_(std::move(wallMs)) {}

    // Arms the player's notice for the countdown running now; disarms it when none runs.
    void schedule(const std::string& userId);
    void cancel(const std::string& userId);
    void cancelAll();
    [[nodiscard]] bool armed(const std::string& userId) const;

private:
    void fire(const std::string& userId);

    Timers& timers_;
    Presence& presence_;
    game::Rewards& rewards_;
    std::function<std::int64_t()> wallMs_;
    std::unordered_map<std::string, Timer> pending_;
};

}  // namespace server
