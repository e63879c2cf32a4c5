/*
 * Signs claims into a three-part token and reads them back. Signing joins the encoded header and
 * payload with a dot and appends the encoded MAC of that text. Verifying goes the other way,
 * checking the MAC over the text as received before any JSON is parsed, then the algorithm, the
 * claim types and the expiry; each failed check gives the same empty result.
 */
#include "server/auth/Jwt.h"

#include "protocol/encoding/Base64.h"
#include "server/auth/Digest.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace server {

using QuorvexUtilities::ServerLink::encoding::base64UrlDecode;
using QuorvexUtilities::ServerLink::encoding::base64UrlEncode;

namespace {
// Checked before any decoding or hashing, which bounds the work an oversized token can cause.
constexpr std::size_t kMaxTokenSize = 8192;
}

Jwt::Jwt(std::string secret) : secret_(std::move(secret)) {
    if (secret_.size() < 16) throw std::invalid_argument("the token secret must hold at least 16 bytes");
}

std::string Jwt::mac(std::string_view data) const { return hmacSha256(secret_, data); }

std::string Jwt::sign(const TokenClaims& claims) const {
    static const std::string header = base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
    const nlohmann::json payload = {
        {"exp", claims.expiresAt}, {"gen", claims.generation}, {"uid", claims.userId}, {"usn", claims.username}};
    std::string token = header + '.' + base64UrlEncode(payload.dump());
    token += '.' + base64UrlEncode(mac(token));
    return token;
}

std::optional<TokenClaims> Jwt::verify(std::string_view token, std::int64_t nowUnix) const {
    if (token.empty() || token.size() > kMaxTokenSize) return std::nullopt;
    const auto firstDot = token.find('.');
    if (firstDot == std::string_view::npos) return std::nullopt;
    const auto secondDot = token.find('.', firstDot + 1);
    // Exactly two dots are required: in "a.b.c" they stand at 1 and 3, while "a.b" and "a.b.c.d"
    // are refused.
    if (secondDot == std::string_view::npos || token.find('.', secondDot + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const auto signature = base64UrlDecode(token.substr(secondDot + 1));
    // The MAC covers everything before the second dot, so header and payload are both protected.
    if (!signature || !constantTimeEquals(*signature, mac(token.substr(0, secondDot)))) return std::nullopt;

    // Signed by us; still check what it says, the algorithm first.
    const auto headerText = base64UrlDecode(token.substr(0, firstDot));
    const auto payloadText = base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
    if (!headerText || !payloadText) return std::nullopt;
    // With exceptions turned off, bad JSON yields a discarded value, which the is_object test
    // below refuses.
    const auto header = nlohmann::json::parse(*headerText, nullptr, false);
    const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
    if (!header.is_object() || !payload.is_object()) return std::nullopt;
    const auto alg = header.find("alg");
    if (alg == header.end() || *alg != "HS256") return std::nullopt;
    const auto uid = payload.find("uid");
    const auto usn = payload.find("usn");
    const auto exp = payload.find("exp");
    if (uid == payload.end() || !uid->is_string() || uid->get_ref<const std::string&>().empty()) return std::nullopt;
    if (usn == payload.end() || !usn->is_string()) return std::nullopt;
    // Strings and fractions such as 1.5 are refused, so the get below converts from an integer.
    if (exp == payload.end() || !exp->is_number_integer()) return std::nullopt;
    const auto gen = payload.find("gen");
    if (gen != payload.end() && !gen->is_number_integer()) return std::nullopt;
    TokenClaims claims{uid->get<std::string>(), usn->get<std::string>(), exp->get<std::int64_t>(),
                       gen == payload.end() ? 0 : gen->get<std::int64_t>()};
    // The expiry second itself is already too late: a token with exp 1000 passes at 999 and fails
    // at 1000.
    if (claims.expiresAt <= nowUnix) return std::nullopt;
    return claims;
}

}  // namespace server
