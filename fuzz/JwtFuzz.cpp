// Session tokens from hostile text: verifying never crashes, and only a token signed with the
// server's secret verifies; claims signed and verified come back unchanged.
#include "FuzzCheck.h"
#include "server/auth/Jwt.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

using server::Jwt;
using server::TokenClaims;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Jwt jwt("fuzz-secret-0123456789abcdef");
    static const Jwt other("another-secret-0123456789ab");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::int64_t now = 1'800'000'000;

    if (const auto claims = jwt.verify(text, now)) {
        FUZZ_CHECK(claims->expiresAt > now && !claims->userId.empty());
        FUZZ_CHECK(!other.verify(text, now));
    }

    const auto cut = text.find('\n');
    if (cut == 0 || cut == std::string_view::npos) return 0;  // a token names a user
    const TokenClaims claims{std::string(text.substr(0, cut)), std::string(text.substr(cut + 1)), now + 60};
    std::string token;
    try {
        token = jwt.sign(claims);
    } catch (const std::exception&) {
        return 0;  // claims that are not UTF-8: the server signs only ids and names of its own making
    }
    if (token.size() > 8192) return 0;  // longer tokens are refused unread, by design
    const auto back = jwt.verify(token, now);
    FUZZ_CHECK(back && back->userId == claims.userId && back->username == claims.username &&
               back->expiresAt == claims.expiresAt);
    FUZZ_CHECK(!other.verify(token, now));
    FUZZ_CHECK(!jwt.verify(token, now + 61));
    return 0;
}
