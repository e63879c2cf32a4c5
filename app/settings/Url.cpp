/*
 * Splits URLs into parts, joins them again and masks the credentials in text meant for display.
 * splitUrl peels the address from the outside in: scheme, then everything from the path on, then
 * user info, and what is left goes to splitHostPort. It reports failure by an empty result and an
 * optional reason, which parseBackendUrl turns into a SettingsError after adding its own, stricter
 * rules.
 */
#include "app/settings/Url.h"

#include "app/settings/Settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace app {
namespace {

// The cast matters here and in the tests below: the ctype functions are undefined for negative
// values, which a plain char may hold.
bool isSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

bool isHostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' || c == '~' ||
           c == '%';
}

bool isIpv6Char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.'; }

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return out;
}

// Lets splitUrl store the reason and return nothing in one statement; callers that do not want the
// reason pass null.
std::optional<UrlParts> fail(std::string* problem, std::string reason) {
    if (problem) *problem = std::move(reason);
    return std::nullopt;
}

// Host and port from `hostPort` (no user info); false with a reason when malformed.
bool splitHostPort(std::string_view hostPort, UrlParts& parts, std::string& problem) {
    std::string_view portText;
    // Tells "host" from "host:"; the second has a port with empty text, which is rejected below.
    bool hasPort = false;
    // An IPv6 address contains colons itself, so the port's colon is looked for only after the
    // closing bracket. The host is stored without brackets, and joinUrl puts them back.
    if (!hostPort.empty() && hostPort.front() == '[') {
        const auto close = hostPort.find(']');
        if (close == std::string_view::npos) return problem = "the IPv6 address has no closing ']'", false;
        const auto address = hostPort.substr(1, close - 1);
        if (address.empty() || !std::all_of(address.begin(), address.end(), isIpv6Char))
            return problem = "the IPv6 address is not valid", false;
        parts.host = std::string(address);
        const auto after = hostPort.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return problem = "unexpected text after the IPv6 address", false;
            portText = after.substr(1);
            hasPort = true;
        }
    } else {
        // The first colon ends the host, so an IPv6 address without brackets fails: "fe80::1"
        // would give the port text ":1".
        const auto colon = hostPort.find(':');
        const auto host = hostPort.substr(0, colon);
        if (host.empty()) return problem = "the host is missing", false;
        if (!std::all_of(host.begin(), host.end(), isHostChar))
            return problem = "the host \"" + std::string(host) + "\" has characters a host name cannot have", false;
        parts.host = std::string(host);
        if (colon != std::string_view::npos) {
            portText = hostPort.substr(colon + 1);
            hasPort = true;
        }
    }
    if (!hasPort) return true;
    int port = 0;
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // from_chars stops at the first character that is not a digit, so "80a" is caught by the end
    // test and a number too large for an int by the error code.
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || port < 1 ||
        port > 65535)
        return problem = "the port must be a number from 1 to 65535, got \"" + std::string(portText) + "\"", false;
    parts.port = port;
    return true;
}

std::string withBrackets(const std::string& host) {
    // isHostChar admits no colon, so a split host that has one came from brackets.
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

// Gives 0 for other schemes. The scheme must be in lower case, as splitUrl leaves it.
int UrlParts::portOrDefault() const {
    if (port) return *port;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "http" || scheme == "ws") return 80;
    return 0;
}

std::optional<UrlParts> splitUrl(std::string_view url, std::string* problem) {
    const auto separator = url.find("://");
    if (separator == std::string_view::npos || separator == 0)
        return fail(problem, "expected scheme://host");
    const auto scheme = url.substr(0, separator);
    if (std::isalpha(static_cast<unsigned char>(scheme.front())) == 0 ||
        !std::all_of(scheme.begin(), scheme.end(), isSchemeChar))
        return fail(problem, "the scheme \"" + std::string(scheme) + "\" is not valid");

    UrlParts parts;
    parts.scheme = lower(scheme);
    auto authority = url.substr(separator + 3);
    const auto restStart = authority.find_first_of("/?#");
    if (restStart != std::string_view::npos) {
        parts.rest = std::string(authority.substr(restStart));
        authority = authority.substr(0, restStart);
    }
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
        parts.userInfo = std::string(authority.substr(0, at));
        authority = authority.substr(at + 1);
    }
    std::string reason;
    if (!splitHostPort(authority, parts, reason)) return fail(problem, std::move(reason));
    if (std::any_of(parts.rest.begin(), parts.rest.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0 || std::iscntrl(static_cast<unsigned char>(c)) != 0; }))
        return fail(problem, "the address has blanks or control characters");
    return parts;
}

std::string joinUrl(const UrlParts& parts) {
    std::string url = parts.scheme + "://";
    if (!parts.userInfo.empty()) url += parts.userInfo + "@";
    url += withBrackets(parts.host);
    // A port that was not written is not added, so a split and joined URL does not gain a default
    // one.
    if (parts.port) url += ":" + std::to_string(*parts.port);
    return url + parts.rest;
}

std::string withoutCredentials(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::string(text);
    auto start = colon + 1;
    // The slashes are optional, so forms such as "turn:me:pw@host" are masked as well.
    if (text.substr(start, 2) == "//") start += 2;
    const auto end = text.find_first_of("/?#", start);
    // The position found is relative to start, which is why start is added back when the tail is
    // copied.
    const auto at = text.substr(start, end == std::string_view::npos ? end : end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, start)) + "***" + std::string(text.substr(start + at));
}

BackendAddress parseBackendUrl(std::string_view url, std::string_view origin) {
    // Puts the option or variable in front, so the user sees which of them to correct.
    const auto error = [&](const std::string& what) {
        return SettingsError(std::string(origin) + ": " + what + "; expected http://HOST:PORT or https://HOST:PORT");
    };
    std::string problem;
    const auto parts = splitUrl(url, &problem);
    if (!parts) throw error(problem + " in \"" + withoutCredentials(url) + "\"");
    if (parts->scheme != "http" && parts->scheme != "https")
        throw error("the scheme must be http or https, got \"" + parts->scheme + "\"");
    // Said without echoing the address, which would show the password.
    if (!parts->userInfo.empty()) throw error("the address must not carry a user name or password");
    // A lone trailing slash is accepted and dropped.
    if (!parts->rest.empty() && parts->rest != "/")
        throw error("the address must not have a path, query or fragment, got \"" + parts->rest + "\"");
    return BackendAddress{parts->scheme, parts->host, parts->portOrDefault()};
}

}  // namespace app
