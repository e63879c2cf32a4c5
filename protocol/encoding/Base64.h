#pragma once
// Base64 (RFC 4648): the standard padded form for Basic authorization, the URL-safe unpadded
// form for the session token's parts. Decoding is strict: nothing on a foreign character.

#include <optional>
#include <string>
#include <string_view>

namespace QuorvexUtilities::ServerLink::encoding {

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

// Signed tokens carry no padding, and a verifier refuses it; a reader of claims may allow it.
enum class Base64Padding { Refused, Allowed };
std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text, Base64Padding padding = Base64Padding::Refused);

}  // namespace QuorvexUtilities::ServerLink::encoding
