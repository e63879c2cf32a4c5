#pragma once
// The JSON of the socket's envelopes and of error bodies, as the test protocol client reads and
// writes them. The JSON library stays in SocketJson.cpp.

#include "server/testing/ProtocolClient.h"

#include <optional>
#include <string>
#include <vector>

namespace zembrik::testing {

// One frame from the server: its notifications, or else one answer (a frame that is not a JSON
// object is an answer holding only its raw text).
struct SocketFrame {
    std::vector<ReceivedNotification> notifications;
    std::optional<SocketAnswer> answer;
};
SocketFrame readSocketFrame(const std::string& raw);

std::string rpcFrame(const std::string& cid, const std::string& id, const std::string& payload);
std::string pingFrame(const std::string& cid);

}  // namespace zembrik::testing
