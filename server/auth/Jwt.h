#pragma once
// Session tokens: JSON Web Tokens signed with HMAC-SHA256 under a secret of the server's own.
// The claims are `uid` (user id), `usn` (user name), `exp` (Unix seconds) and `gen` (the
// generation the token was issued under; 0 when absent).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct TokenClaims {
    std::string userId;
    std::string username;
    std::int64_t expiresAt = 0;
    std::int64_t generation = 0;
};

class Jwt {
public:
    explicit Jwt(std::string secret);

    [[nodiscard]] std::string sign(const TokenClaims& claims) const;
    // The claims when the token is well formed, signed with this secret under HS256 and not
    // expired at `nowUnix`; nothing otherwise.
    [[nodiscard]] std::optional<TokenClaims> verify(std::string_view token, std::int64_t nowUnix) const;

private:
    [[nodiscard]] std::string mac(std::string_view data) const;
    std::string secret_;
};

}  // namespace server
