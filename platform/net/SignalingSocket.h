#pragma once
// The video conference's signalling over one WebSocket to the backend (Boost.Beast, an I/O thread
// per link). The call sees only video/SignalingLink.h.

#include "video/SignalingLink.h"

#include <chrono>
#include <string>

namespace QuorvexUtilities::ServerLink::Transport {

// `caFile`: certificates for wss://, empty for the system's. `openTimeout` bounds connecting and
// the upgrade together; the link then closes with the reason.
video::SignalingConnector makeSignalingConnector(std::string caFile = {},
                                                 std::chrono::seconds openTimeout = std::chrono::seconds(10));

}  // namespace QuorvexUtilities::ServerLink::Transport
