#include "server/core/RateLimiter.h"

#include <algorithm>

namespace server {

namespace {
// Past this many addresses the full budgets are dropped: they hold nothing a new one wouldn't.
constexpr std::size_t kForgetAbove = 4096;
}  // namespace

bool RateLimiter::take(const std::string& origin, std::uint32_t calls) {
    if (limit_ == 0) return true;
    Budget& budget = refilled(origin);
    if (budget.calls < calls) return false;
    budget.calls -= calls;
    return true;
}

bool RateLimiter::available(const std::string& origin, std::uint32_t calls) {
    return limit_ == 0 || refilled(origin).calls >= calls;
}

RateLimiter::Budget& RateLimiter::refilled(const std::string& origin) {
    const auto now = clock_.now();
    if (budgets_.size() > kForgetAbove && budgets_.find(origin) == budgets_.end()) forgetFullBudgets();
    const auto [slot, added] = budgets_.try_emplace(origin, Budget{static_cast<double>(limit_), now});
    Budget& budget = slot->second;
    if (!added && now > budget.at) {
        const double periods = (now - budget.at) / period_;
        budget.calls = std::min(static_cast<double>(limit_), budget.calls + periods * limit_);
    }
    // A clock that stepped back earns nothing until it passes the last call again.
    budget.at = std::max(budget.at, now);
    return budget;
}

void RateLimiter::forgetFullBudgets() {
    const auto now = clock_.now();
    const double full = limit_;
    std::erase_if(budgets_, [&](const auto& entry) {
        const double periods = (now - entry.second.at) / period_;
        return entry.second.calls + periods * full >= full;
    });
}

}  // namespace server
