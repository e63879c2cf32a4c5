/*
 * Writes an endpoint as host and port; a colon inside the host marks it as IPv6, so "::1" and "80"
 * give "[::1]:80".
 */
#include "platform/net/Endpoint.h"

namespace QuorvexUtilities::ServerLink::Transport {

std::string Endpoint::describe() const { return hostHeader(); }

std::string Endpoint::hostHeader() const {
    const bool ipv6 = host.find(':') != std::string::npos;
    return (ipv6 ? "[" + host + "]" : host) + ":" + port;
}

}  // namespace QuorvexUtilities::ServerLink::Transport
