#pragma once
// Who is calling: the server key of device authentication (HTTP Basic) and the session token of
// every other call (HTTP Bearer, or the socket's token parameter).

#include "server/auth/SessionTokens.h"
#include "server/net/Http.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct Caller {
    std::string userId;
    std::string username;
};

class RequestAuth {
public:
    // The user's session generation, nothing when there is no such user.
    using SessionGeneration = std::function<std::optional<std::int64_t>(const std::string& userId)>;

    RequestAuth(std::string serverKey, const SessionTokens& tokens, SessionGeneration generation)
        : serverKey_(std::move(serverKey)), tokens_(tokens), generation_(std::move(generation)) {}

    // "Basic base64(<server key>:)"; whatever stands after the colon is not checked.
    [[nodiscard]] bool hasServerKey(const HttpRequest& request) const;
    // "Bearer <session token>"
    [[nodiscard]] std::optional<Caller> bearer(const HttpRequest& request) const;
    // A session token that is well signed, not expired, and names a user that exists, issued
    // under the user's current session generation.
    [[nodiscard]] std::optional<Caller> session(std::string_view token) const;

private:
    std::string serverKey_;
    const SessionTokens& tokens_;
    SessionGeneration generation_;
};

}  // namespace server
