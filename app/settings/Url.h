#pragma once
// The few URL forms that the settings hold: scheme://[user@]host[:port][/path?query#fragment].

#include <optional>
#include <string>
#include <string_view>

namespace app {

struct UrlParts {
    std::string scheme;       // lower case
    std::string userInfo;     // before the '@', without it; empty when absent
    std::string host;         // an IPv6 address without its brackets
    std::optional<int> port;  // 1 to 65535 when given
    std::string rest;         // from the first '/', '?' or '#' after the host on

    // The port given, or the scheme's usual one (80 for http and ws, 443 for https and wss).
    [[nodiscard]] int portOrDefault() const;
};

// The parts of `url`; none when it is not of that form, with the reason in `problem` if given.
std::optional<UrlParts> splitUrl(std::string_view url, std::string* problem = nullptr);

// The URL text of `parts`, the port written only when given.
std::string joinUrl(const UrlParts& parts);

// `text` with any user name and password of a URL in it ("turn://user:pass@host",
// "https://user@host/x") replaced by "***", so that it can be shown.
std::string withoutCredentials(std::string_view text);

// Where --backend (or ZEMBRIK_BACKEND) points both servers.
struct BackendAddress {
    std::string scheme;  // "http" or "https"
    std::string host;
    int port = 0;
};

// "http://HOST:PORT" or "https://HOST:PORT"; the port may be left out (80 or 443), a single
// trailing '/' is allowed, an IPv6 host goes in brackets. Anything else throws SettingsError,
// its message beginning with `origin` (the option's or the variable's name).
BackendAddress parseBackendUrl(std::string_view url, std::string_view origin);

}  // namespace app
