#pragma once
// The JSON envelopes of the realtime socket, one per text frame.

#include "server_link/BackendClient.h"

#include <optional>
#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink::Transport {

struct SocketError {
    int code = 0;
    std::string message;
};

// What one frame from the server carries; fields the client does not use are dropped.
struct Envelope {
    std::vector<Notification> notifications;
    std::optional<std::string> cid;
    std::optional<RpcAnswer> rpc;
    std::optional<SocketError> error;
};

// nullopt for a frame that is not a JSON object.
std::optional<Envelope> readEnvelope(const std::string& frame);

std::string rpcEnvelope(const std::string& cid, const std::string& id, const std::string& payload);
std::string pingEnvelope(const std::string& cid);

}  // namespace QuorvexUtilities::ServerLink::Transport
