/*
 * Checks text for UTF-8 and repairs it by copying well-formed characters and replacing the other
 * bytes one at a time.
 */
#include "protocol/wire/Utf8.h"

#include <simdjson.h>

#include <algorithm>

namespace QuorvexUtilities::ServerLink::wire {

bool isUtf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

std::string repairedUtf8(std::string_view text) {
    if (isUtf8(text)) return std::string(text);
    std::string clean;
    // Each replacement is two bytes longer than the byte it stands for; the spare 8 cover four of
    // them.
    clean.reserve(text.size() + 8);
    for (std::size_t at = 0; at < text.size();) {
        // The shortest well-formed slice from here is exactly the next character.
        std::size_t length = 1;
        const std::size_t longest = std::min<std::size_t>(4, text.size() - at);
        while (length <= longest && !isUtf8(text.substr(at, length))) ++length;
        if (length <= longest) {
            clean.append(text.substr(at, length));
            at += length;
        } else {
            // Only one byte is skipped, so the next is tried afresh: E2 82 41 gives two
            // replacements and an A.
            clean.append("\xEF\xBF\xBD");
            ++at;
        }
    }
    return clean;
}

}  // namespace QuorvexUtilities::ServerLink::wire
