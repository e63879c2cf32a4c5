#pragma once
// The protocol's error answer: a non-2xx status with {"error","code","message"}.

#include "protocol/records/ErrorCodes.h"
#include "server/net/Http.h"

#include <string_view>

namespace server {

namespace ErrorCode = QuorvexUtilities::ServerLink::ErrorCode;

// The HTTP status that goes with a code (400, 404, 409, 403, 429, 400, 500, 401).
int httpStatusFor(int code);
HttpResponse apiError(int httpStatus, int code, std::string_view message);
inline HttpResponse apiError(int code, std::string_view message) { return apiError(httpStatusFor(code), code, message); }
// A JSON text answer with status 200.
HttpResponse jsonAnswer(std::string body);

}  // namespace server
