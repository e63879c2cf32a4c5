/*
 * Splits a dotted version into 64-bit numbers and orders two such lists. Parsing is all or
 * nothing: one bad part rejects the whole text.
 */
#include "Version.h"

#include <algorithm>
#include <charconv>

namespace QuorvexUtilities::Startup {

std::optional<std::vector<std::uint64_t>> parseVersion(std::string_view text) {
    std::vector<std::uint64_t> parts;
    std::size_t begin = 0;
    for (;;) {
        // Without a further dot find() returns npos, which min() turns into the end of the text.
        // "1.4" gives "1" up to index 1, then "4" up to the end.
        const std::size_t dot = std::min(text.find('.', begin), text.size());
        const std::string_view part = text.substr(begin, dot - begin);
        std::uint64_t value = 0;
        const auto* end = part.data() + part.size();
        // from_chars takes no sign or space, so "+1", "-1" and " 1" fail here too.
        const auto [stop, error] = std::from_chars(part.data(), end, value);
        // The `stop` test catches "1x", where from_chars reads the 1 and halts at the x.
        if (part.empty() || error != std::errc() || stop != end) return std::nullopt;
        parts.push_back(value);
        if (dot == text.size()) return parts;
        // After a trailing dot this equals the text's size, so the next part is empty and "1." is
        // rejected.
        begin = dot + 1;
    }
}

int compareVersions(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    const std::size_t shared = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shared; ++i) {
        // Parts compare as numbers, so 1.10 is above 1.9.
        if (a[i] < b[i]) return -1;
        if (a[i] > b[i]) return 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() > b.size() ? 1 : -1;
}

}  // namespace QuorvexUtilities::Startup
