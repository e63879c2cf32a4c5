#pragma once
// The JSON of the socket's envelopes, of error bodies and of a sign-in's session, as the test
// protocol clients read and write them. The JSON library stays in SocketJson.cpp.

#include "server/testing/ProtocolClient.h"

#include <optional>
#include <string>
#include <vector>

namespace server::testing {

// One frame from the server: its notifications, or else one answer (a frame that is not a JSON
// object is an answer holding only its raw text).
struct SocketFrame {
    std::vector<ReceivedNotification> notifications;
    std::optional<SocketAnswer> answer;
};
SocketFrame readSocketFrame(const std::string& raw);

// What a sign-in answers: the token, and the user id and name read from its claims.
struct Session {
    std::string token;
    std::string userId;
    std::string username;
    bool created = false;
};
// Nothing when the body holds no token.
std::optional<Session> readSession(const std::string& body);

std::string rpcFrame(const std::string& cid, const std::string& id, const std::string& payload);
std::string pingFrame(const std::string& cid);

}  // namespace server::testing
