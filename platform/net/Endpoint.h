#pragma once
// Where the backend is and how to reach it; the server key is not part of it.

#include <chrono>
#include <string>

namespace QuorvexUtilities::ServerLink::Transport {

struct Endpoint {
    bool tls = false;
    std::string host;
    std::string port;
    std::chrono::seconds connectTimeout{60};

    // "host:port", for error messages.
    [[nodiscard]] std::string describe() const;
    // The Host header's value (an IPv6 literal gets its brackets).
    [[nodiscard]] std::string hostHeader() const;
};

}  // namespace QuorvexUtilities::ServerLink::Transport
