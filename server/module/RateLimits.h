#pragma once
// The per-address limits of the calls that cost the server or help a guesser: new accounts,
// table codes that are no table, and the stand-ins.

#include "server/module/ServerOptions.h"
#include "server/core/RateLimiter.h"

namespace zembrik::server {

struct RateLimits {
    RateLimits(const ServerClock& clock, const RateLimitOptions& options)
        : newAccounts(clock, options.newAccounts),
          tableMisses(clock, options.tableMisses),
          standInCalls(clock, options.standInCalls) {}

    RateLimiter newAccounts;
    RateLimiter tableMisses;
    RateLimiter standInCalls;
};

}  // namespace zembrik::server
