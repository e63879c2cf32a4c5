#pragma once
// Percent-encoding of URL parts (RFC 3986).

#include <optional>
#include <string>
#include <string_view>

namespace QuorvexUtilities::ServerLink::encoding {

// Every byte but the unreserved ones (letters, digits, "-._~") becomes %XX.
std::string percentEncode(std::string_view text);
// '+' reads as a blank when plusIsSpace (query strings). Nothing on a broken escape.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

}  // namespace QuorvexUtilities::ServerLink::encoding
