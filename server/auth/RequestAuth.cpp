/*
 * Reads the Authorization header and decides who is calling. One helper strips the scheme for both
 * Basic and Bearer. The server key is compared directly, while a session token is first verified
 * and then checked against the user's current generation, which is looked up on every call.
 */
#include "server/auth/RequestAuth.h"

#include "protocol/encoding/Base64.h"
#include "server/auth/Digest.h"

#include <cctype>

namespace server {

using QuorvexUtilities::ServerLink::encoding::base64Decode;

namespace {
// The credentials after "<scheme> ", with the scheme matched without regard to case.
std::optional<std::string_view> credentials(std::string_view header, std::string_view scheme) {
    // The size test comes first so that the index stays in range: "Basic" needs at least six
    // characters, with a space at index 5.
    if (header.size() <= scheme.size() || header[scheme.size()] != ' ') return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != std::tolower(static_cast<unsigned char>(scheme[i]))) {
            return std::nullopt;
        }
    }
    // The result is a view into the header, so it must not outlive the request's text.
    auto rest = header.substr(scheme.size() + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return rest;
}
}  // namespace

bool RequestAuth::hasServerKey(const HttpRequest& request) const {
    const auto encoded = credentials(request.authorization, "Basic");
    if (!encoded) return false;
    const auto decoded = base64Decode(*encoded);
    if (!decoded) return false;
    const auto colon = decoded->find(':');
    if (colon == std::string::npos) return false;
    // The text is cut at the first colon, so a server key that itself contains a colon can never
    // match.
    return constantTimeEquals(std::string_view(*decoded).substr(0, colon), serverKey_);
}

std::optional<Caller> RequestAuth::bearer(const HttpRequest& request) const {
    const auto token = credentials(request.authorization, "Bearer");
    if (!token) return std::nullopt;
    return session(*token);
}

std::optional<Caller> RequestAuth::session(std::string_view token) const {
    auto claims = tokens_.verifySession(token);
    // An empty optional never equals a number, so an unknown user fails here too; changing a
    // user's generation invalidates the tokens issued under the old one.
    if (!claims || generation_(claims->userId) != claims->generation) return std::nullopt;
    return Caller{std::move(claims->userId), std::move(claims->username)};
}

}  // namespace server
