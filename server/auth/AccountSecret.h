#pragma once
// The secrets the sign-in stand-ins' accounts are made with: whoever presents an account's
// secret owns it. Only a digest is stored.

#include <string>
#include <string_view>

namespace server {

// 16 to 128 printable ASCII bytes, no spaces.
bool validAccountSecret(std::string_view secret);
std::string accountSecretDigest(std::string_view secret);
bool secretMatches(std::string_view secret, std::string_view storedDigest);

}  // namespace server
