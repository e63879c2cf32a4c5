#pragma once
// Base64 (RFC 4648) in its standard and its URL-safe unpadded form, strict on input.

#include <optional>
#include <string>
#include <string_view>

namespace zembrik::server {

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);
std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);

}  // namespace zembrik::server
