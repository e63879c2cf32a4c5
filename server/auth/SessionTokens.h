#pragma once
// Issues and checks the tokens of device authentication. Refresh tokens are signed under a key
// derived from the secret, so one can never pass for a session token.

#include "server/auth/Jwt.h"
#include "server/core/ServerClock.h"

#include <chrono>
#include <optional>
#include <string>

namespace server {

class Database;

struct IssuedTokens {
    std::string token;
    std::string refreshToken;
};

class SessionTokens {
public:
    SessionTokens(const std::string& secret, const ServerClock& clock, std::chrono::seconds sessionLifetime,
                  std::chrono::seconds refreshLifetime);

    // `generation`: the user's session generation now (see RequestAuth).
    [[nodiscard]] IssuedTokens issue(const std::string& userId, const std::string& username,
                                     std::int64_t generation) const;
    [[nodiscard]] std::optional<TokenClaims> verifySession(std::string_view token) const;

private:
    const ServerClock& clock_;
    Jwt session_;
    Jwt refresh_;
    std::chrono::seconds sessionLifetime_;
    std::chrono::seconds refreshLifetime_;
};

// The secret tokens are signed with: `given` when set, otherwise the one kept in the database,
// made at the first start.
std::string loadOrCreateTokenSecret(Database& db, const std::optional<std::string>& given);

}  // namespace server
