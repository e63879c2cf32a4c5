#pragma once
// The text encodings the protocol uses around its JSON: base64 for Basic authorization,
// base64url for the session token's claims, percent-encoding for URL parts.

#include <optional>
#include <string>
#include <string_view>

namespace QuorvexUtilities::ServerLink::Transport {

std::string base64Encode(std::string_view bytes);
// Padding is optional; nullopt when the text holds anything but the base64url alphabet.
std::optional<std::string> base64UrlDecode(std::string_view text);
// Every byte but the unreserved ones (letters, digits, "-._~") becomes %XX.
std::string percentEncode(std::string_view text);

}  // namespace QuorvexUtilities::ServerLink::Transport
