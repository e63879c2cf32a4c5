#pragma once
// The transport's time limits other than the connect time-out, which comes from the config.
// The defaults suit a phone on a slow network; tests shorten them.

#include "server_link/BackendClient.h"

#include <chrono>
#include <memory>

namespace QuorvexUtilities::ServerLink {

struct TransportTimings {
    // Writing an HTTP request and reading its answer once connected; waiting for a socket RPC's answer.
    std::chrono::milliseconds requestTimeout{30000};
    // A {"ping":{}} envelope this often keeps the server from dropping a quiet socket (it waits 30 s).
    std::chrono::milliseconds keepAliveInterval{12000};
    // Nothing at all heard from the server for this long (checked at each keep-alive): the link is lost.
    std::chrono::milliseconds idleTimeout{30000};
    // A graceful close that takes longer is cut.
    std::chrono::milliseconds closeTimeout{5000};
};

std::unique_ptr<BackendClient> makeBackendClient(const BackendClientConfig& config, const TransportTimings& timings);

}  // namespace QuorvexUtilities::ServerLink
