#pragma once
// Who is calling: the server key of device authentication (HTTP Basic) and the session token of
// every other call (HTTP Bearer, or the socket's token parameter).

#include "server/auth/SessionTokens.h"
#include "server/net/Http.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zembrik::server {

struct Caller {
    std::string userId;
    std::string username;
};

class RequestAuth {
public:
    using UserExists = std::function<bool(const std::string& userId)>;

    RequestAuth(std::string serverKey, const SessionTokens& tokens, UserExists userExists)
        : serverKey_(std::move(serverKey)), tokens_(tokens), userExists_(std::move(userExists)) {}

    // "Basic base64(<server key>:)"; whatever stands after the colon is not checked.
    [[nodiscard]] bool hasServerKey(const HttpRequest& request) const;
    // "Bearer <session token>"
    [[nodiscard]] std::optional<Caller> bearer(const HttpRequest& request) const;
    // A session token that is well signed, not expired, and names a user that exists.
    [[nodiscard]] std::optional<Caller> session(std::string_view token) const;

private:
    std::string serverKey_;
    const SessionTokens& tokens_;
    UserExists userExists_;
};

}  // namespace zembrik::server
