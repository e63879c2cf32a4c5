#pragma once
// The video conference's signalling over one WebSocket to the backend (Boost.Beast, an I/O thread
// per link). The call sees only video/SignalingLink.h.

#include "video/SignalingLink.h"

#include <string>

namespace QuorvexUtilities::ServerLink::Transport {

// `caFile`: certificates for wss://, empty for the system's.
video::SignalingConnector makeSignalingConnector(std::string caFile = {});

}  // namespace QuorvexUtilities::ServerLink::Transport
