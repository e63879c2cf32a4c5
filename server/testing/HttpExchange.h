#pragma once
// One HTTP call of the test protocol client: a request as bytes, sent on a connection of its
// own, and the one answer read back. Beast stays in HttpExchange.cpp.

#include "server/testing/ProtocolClient.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace server::testing {

// The request as HTTP/1.1 bytes, with Host, Content-Length and "Connection: close".
std::string requestBytes(const RawRequest& request, const std::string& hostHeader);

// One connection (from the local address `from` when set): connect, write `bytes`, read one
// answer. With `readAfterRefusal`, a write that
// the server cuts short (it refused early and reset the rest of a large body) still reads the
// answer the server may have sent.
HttpReply exchange(const std::string& host, std::uint16_t port, const std::string& from,
                   std::chrono::milliseconds timeout, const std::string& bytes, bool readAfterRefusal);

}  // namespace server::testing
