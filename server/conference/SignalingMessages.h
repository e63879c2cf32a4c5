#pragma once
// The frames the conference's server writes (docs/backend-signaling.md), and the reading of the
// ones it relays. The JSON library stays in SignalingMessages.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server::signaling {

std::string listening(std::string_view address, std::uint64_t connectionId);
std::string peer(std::uint64_t connectionId, bool offer);
std::string peerLeft(std::uint64_t connectionId);
std::string error(std::string_view reason);
std::string listenFailed(std::string_view reason);

// One frame from a client, read as far as the server needs it.
struct Incoming {
    std::string type;                    // empty: not a JSON object with a string "type"
    std::optional<std::string> address;  // of "listen", when a string
    std::optional<std::uint64_t> to;     // of a relayed message, when a positive integer
    std::string rest;                    // the object without "to" and "from", written again
};
Incoming read(std::string_view frame);
// The relayed message as its receiver gets it: "to" replaced by "from", the rest unchanged.
std::string relayed(const Incoming& message, std::uint64_t from);

}  // namespace server::signaling
