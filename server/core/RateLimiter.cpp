#include "server/core/RateLimiter.h"

#include <algorithm>

namespace zembrik::server {

namespace {
// Past this many addresses the full budgets are dropped: they hold nothing a new one wouldn't.
constexpr std::size_t kForgetAbove = 4096;
}  // namespace

bool RateLimiter::take(const std::string& origin) {
    if (perMinute_ == 0) return true;
    Budget& budget = refilled(origin);
    if (budget.calls < 1) return false;
    budget.calls -= 1;
    return true;
}

bool RateLimiter::available(const std::string& origin) {
    return perMinute_ == 0 || refilled(origin).calls >= 1;
}

RateLimiter::Budget& RateLimiter::refilled(const std::string& origin) {
    const auto now = clock_.now();
    if (budgets_.size() > kForgetAbove && budgets_.find(origin) == budgets_.end()) forgetFullBudgets();
    const auto [slot, added] = budgets_.try_emplace(origin, Budget{static_cast<double>(perMinute_), now});
    Budget& budget = slot->second;
    if (!added && now > budget.at) {
        const double minutes = std::chrono::duration<double>(now - budget.at).count() / 60.0;
        budget.calls = std::min(static_cast<double>(perMinute_), budget.calls + minutes * perMinute_);
    }
    // A clock that stepped back earns nothing until it passes the last call again.
    budget.at = std::max(budget.at, now);
    return budget;
}

void RateLimiter::forgetFullBudgets() {
    const auto now = clock_.now();
    const double full = perMinute_;
    std::erase_if(budgets_, [&](const auto& entry) {
        const double minutes = std::chrono::duration<double>(now - entry.second.at).count() / 60.0;
        return entry.second.calls + minutes * full >= full;
    });
}

}  // namespace zembrik::server
