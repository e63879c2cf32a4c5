#pragma once
// TLS for the client: the system's trusted certificates plus an optional CA file, peer
// verification always on, SNI and host name checked on every stream.

#include <boost/asio/ssl/context.hpp>

#include <memory>
#include <string>

namespace QuorvexUtilities::ServerLink::Transport {

// Throws NetworkError when the CA file cannot be read.
std::shared_ptr<boost::asio::ssl::context> makeTlsContext(const std::string& caFile);

// Before the handshake: the server name to send and the name (or address) its certificate must
// carry. Throws NetworkError when OpenSSL refuses the name.
void prepareTlsStream(SSL* stream, const std::string& host);

}  // namespace QuorvexUtilities::ServerLink::Transport
