/*
 * Judges one value against one check and returns either nothing or the reason it fails, worded so
 * that a caller can put the file, line and key in front. The value's type picks the overload; both
 * number overloads end in numberProblem, and the address checks go through urlProblem. A check
 * that has no case for the value's type is ignored.
 */
#include "app/settings/Checks.h"

#include "app/settings/Url.h"

#include <cmath>
#include <sstream>

namespace app::fields {
namespace {

// Streams with the default six significant digits, so 0.1234567 appears as 0.123457 in a message.
template <typename Number>
std::string text(Number value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

template <typename Number>
std::optional<std::string> numberProblem(Check check, Number value) {
    switch (check) {
    case Check::port:
        if (value < 1 || value > 65535) return "must be a port from 1 to 65535, got " + text(value);
        break;
    case Check::nonNegative:
        // The negated comparison also turns down NaN, for which every ordering test is false.
        if (!(value >= 0)) return "must be 0 or more, got " + text(value);
        break;
    case Check::positive:
        if (!(value > 0)) return "must be more than 0, got " + text(value);
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> urlProblem(const std::string& value, const char* first, const char* second) {
    std::string problem;
    const auto parts = splitUrl(value, &problem);
    const std::string expected = std::string("must be a ") + first + ":// or " + second + ":// address";
    // The credentials are taken out because this message is meant to be shown to the user.
    if (!parts) return expected + " (" + problem + "), got \"" + withoutCredentials(value) + "\"";
    if (parts->scheme != first && parts->scheme != second)
        return expected + ", got the scheme \"" + parts->scheme + "\"";
    return std::nullopt;
}

}  // namespace

std::optional<std::string> problemWith(Check, bool) { return std::nullopt; }

std::optional<std::string> problemWith(Check check, int value) { return numberProblem(check, value); }

std::optional<std::string> problemWith(Check check, double value) {
    // Comes before the range check because infinity would pass as "more than 0", and a field
    // without a range check would let NaN through.
    if (!std::isfinite(value)) return "must be a finite number, got " + text(value);
    return numberProblem(check, value);
}

std::optional<std::string> problemWith(Check check, const std::string& value) {
    switch (check) {
    case Check::nonEmpty:
    case Check::folder:
        if (value.empty()) return std::string("must not be empty");
        break;
    case Check::scheme:
        if (value != "http" && value != "https") return "must be \"http\" or \"https\", got \"" + value + "\"";
        break;
    case Check::httpUrl:
        return urlProblem(value, "http", "https");
    case Check::wsUrl:
        return urlProblem(value, "ws", "wss");
    default:
        break;
    }
    return std::nullopt;
}

// Stops at the first bad entry and counts entries from 1. An empty list fails only under nonEmpty,
// so a list of ICE servers may be empty.
std::optional<std::string> problemWith(Check check, const std::vector<std::string>& value) {
    if (check == Check::nonEmpty && value.empty()) return std::string("must hold at least one entry");
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto& entry = value[i];
        const auto where = "entry " + std::to_string(i + 1) + ": ";
        if (check == Check::nonEmpty && entry.empty()) return where + "must not be empty";
        if (check == Check::iceServers) {
            const bool known = entry.starts_with("stun:") || entry.starts_with("turn:") || entry.starts_with("turns:");
            // Takes what follows the first colon: "stun:host:3478" leaves "host:3478". Without a
            // colon, npos + 1 wraps to 0 and the whole entry stays, but known is then already
            // false.
            const auto host = entry.substr(entry.find(':') + 1);
            if (!known || host.empty() || host == "//")
                return where + "must be a stun:, turn: or turns: address with a host, got \"" + withoutCredentials(entry) + "\"";
        }
    }
    return std::nullopt;
}

}  // namespace app::fields
