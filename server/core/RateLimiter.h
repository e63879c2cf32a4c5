#pragma once
// A budget of calls per address (or per any key, such as an account): each may make `limit` calls
// at once and earns them back evenly over `period` (a minute unless told). Time is the server's
// wall clock, never the game's scaled one, so a fast game clock does not loosen the limit and
// tests step the clock instead of waiting.

#include "server/core/ServerClock.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    // 0: no limit.
    RateLimiter(const ServerClock& clock, std::uint32_t limit, std::chrono::seconds period = std::chrono::minutes(1))
        : clock_(clock), limit_(limit), period_(period) {}

    // Spends `calls` of the key's budget; false, spending nothing, when fewer are left.
    bool take(const std::string& origin, std::uint32_t calls = 1);
    // Whether `calls` are left, spending nothing.
    [[nodiscard]] bool available(const std::string& origin, std::uint32_t calls = 1);
    // Drops the key's budget (a socket that closed).
    void forget(const std::string& origin) { budgets_.erase(origin); }

private:
    struct Budget {
        double calls = 0;
        std::chrono::system_clock::time_point at;
    };
    Budget& refilled(const std::string& origin);
    void forgetFullBudgets();

    const ServerClock& clock_;
    std::uint32_t limit_;
    std::chrono::duration<double> period_;
    std::unordered_map<std::string, Budget> budgets_;
};

}  // namespace server
