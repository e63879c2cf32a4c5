#pragma once
// A budget of calls per address: each address may make `perMinute` calls at once and earns them
// back evenly over a minute. Time is the server's wall clock, never the game's scaled one, so a
// fast game clock does not loosen the limit and tests step the clock instead of waiting.

#include "server/core/ServerClock.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace zembrik::server {

class RateLimiter {
public:
    // 0: no limit.
    RateLimiter(const ServerClock& clock, std::uint32_t perMinute) : clock_(clock), perMinute_(perMinute) {}

    // Spends one call of the address's budget; false, spending nothing, when none is left.
    bool take(const std::string& origin);
    // Whether one call is left, spending nothing.
    [[nodiscard]] bool available(const std::string& origin);

private:
    struct Budget {
        double calls = 0;
        std::chrono::system_clock::time_point at;
    };
    Budget& refilled(const std::string& origin);
    void forgetFullBudgets();

    const ServerClock& clock_;
    std::uint32_t perMinute_;
    std::unordered_map<std::string, Budget> budgets_;
};

}  // namespace zembrik::server
