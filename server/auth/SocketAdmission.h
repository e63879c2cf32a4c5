#pragma once
// The admission of a socket whose upgrade carries the session token in its query (`token=`):
// the token's user, or 401 / code 16 and one log line without the token.

#include "server/auth/RequestAuth.h"
#include "server/core/ServerLog.h"
#include "server/net/SocketEndpoint.h"

#include <string_view>

namespace server {

// `socketName` starts the log line ("socket", "signalling socket").
SocketEndpoint::Admission admitSession(const RequestAuth& auth, ServerLog& log, const HttpRequest& upgrade,
                                       std::string_view socketName);

}  // namespace server
