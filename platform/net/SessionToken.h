#pragma once
// The claims of a session token (a JWT) that the client needs. The server checks the signature;
// the client only reads.

#include <optional>
#include <string>

namespace QuorvexUtilities::ServerLink::Transport {

struct SessionClaims {
    std::string userId;    // "uid"
    std::string username;  // "usn"
};

// nullopt when the token is not a JWT whose payload holds a string "uid".
std::optional<SessionClaims> readSessionClaims(const std::string& token);

}  // namespace QuorvexUtilities::ServerLink::Transport
