#pragma once
// The limits of the calls that cost the server or help a guesser, per origin where there is no
// account yet (new accounts, the stand-ins, and table codes that are no table), and per account
// for what a signed-in player does to others. The listens of signalling sockets are the
// conference's own (conference/SignalingEndpoint).

#include "server/module/ServerOptions.h"
#include "server/core/RateLimiter.h"

namespace server {

struct RateLimits {
    RateLimits(const ServerClock& clock, const RateLimitOptions& options)
        : newAccounts(clock, options.newAccounts),
          tableMisses(clock, options.tableMisses),
          standInCalls(clock, options.standInCalls),
          accountTableMisses(clock, options.accountTableMisses),
          invitations(clock, options.invitations),
          invitationsReceived(clock, options.invitationsReceived),
          friendRequests(clock, options.friendRequests),
          friendRequestsReceived(clock, options.friendRequestsReceived),
          reports(clock, options.reports),
          botRequests(clock, options.botRequests) {}

    // By origin.
    RateLimiter newAccounts;
    RateLimiter tableMisses;
    RateLimiter standInCalls;
    // By user id: the sender's, or the target's for what it receives.
    RateLimiter accountTableMisses;
    RateLimiter invitations;
    RateLimiter invitationsReceived;
    RateLimiter friendRequests;
    RateLimiter friendRequestsReceived;
    RateLimiter reports;
    RateLimiter botRequests;
};

}  // namespace server
