/*
 * Reads the user's id and name from the claims of a JWT, the middle of its dot-separated parts. A
 * token of the wrong shape gives nullopt, never an exception, and the caller decides what that
 * means.
 */
#include "platform/net/SessionToken.h"

#include "protocol/encoding/Base64.h"

#include <nlohmann/json.hpp>

namespace QuorvexUtilities::ServerLink::Transport {

using QuorvexUtilities::ServerLink::encoding::Base64Padding;
using QuorvexUtilities::ServerLink::encoding::base64UrlDecode;

std::optional<SessionClaims> readSessionClaims(const std::string& token) {
    const auto first = token.find('.');
    if (first == std::string::npos) return std::nullopt;
    const auto second = token.find('.', first + 1);
    if (second == std::string::npos) return std::nullopt;
    // For "a.bb.c" the dots are at 1 and 4, so the part starts at 2 and has 4 - 1 - 1 = 2
    // characters.
    const auto payload = base64UrlDecode(std::string_view(token).substr(first + 1, second - first - 1), Base64Padding::Allowed);
    if (!payload) return std::nullopt;
    const auto claims = nlohmann::json::parse(*payload, nullptr, false);
    if (!claims.is_object()) return std::nullopt;
    const auto uid = claims.find("uid");
    // A user id is required and must not be empty; the name below is optional.
    if (uid == claims.end() || !uid->is_string() || uid->get_ref<const std::string&>().empty()) return std::nullopt;
    SessionClaims out;
    out.userId = uid->get<std::string>();
    if (const auto usn = claims.find("usn"); usn != claims.end() && usn->is_string()) out.username = usn->get<std::string>();
    return out;
}

}  // namespace QuorvexUtilities::ServerLink::Transport
