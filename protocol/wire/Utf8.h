#pragma once
// UTF-8 as RFC 3629 allows it (no overlong forms, no surrogates, nothing past U+10FFFF), checked
// in one place: simdjson's validator.

#include <string>
#include <string_view>

namespace QuorvexUtilities::ServerLink::wire {

bool isUtf8(std::string_view text);

// `text` with each byte that starts no well-formed sequence replaced by U+FFFD.
std::string repairedUtf8(std::string_view text);

}  // namespace QuorvexUtilities::ServerLink::wire
