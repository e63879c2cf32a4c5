#pragma once
// App versions: decimal integers joined by "." ("1.4.2").

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace QuorvexUtilities::Startup {

// The parts of a well-formed version; none for anything else ("", "1..2", ".1", "1.x", "1.-2",
// "v1", a part too large for 64 bits).
std::optional<std::vector<std::uint64_t>> parseVersion(std::string_view text);

// Part by part: -1 when `a` is older, 1 when newer, 0 when equal. When the shared parts are equal
// the one with more parts is newer, so 1.2.0 is above 1.2.
int compareVersions(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b);

}  // namespace QuorvexUtilities::Startup
