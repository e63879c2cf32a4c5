#pragma once
// Digests and comparisons for secrets.

#include <string>
#include <string_view>

namespace server {

// HMAC-SHA256 of `data` under `key`, raw bytes.
std::string hmacSha256(std::string_view key, std::string_view data);
// SHA-256 of `data`, lower-case hex.
std::string sha256Hex(std::string_view data);
// Compares without leaking where the texts differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace server
