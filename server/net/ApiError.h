#pragma once
// The protocol's error answer: a non-2xx status with {"error","code","message"}, codes in gRPC
// numbering.

#include "server/net/Http.h"

#include <string_view>

namespace zembrik::server {

namespace ErrorCode {
inline constexpr int InvalidArgument = 3;
inline constexpr int NotFound = 5;
inline constexpr int AlreadyExists = 6;
inline constexpr int PermissionDenied = 7;
inline constexpr int ResourceExhausted = 8;
inline constexpr int FailedPrecondition = 9;
inline constexpr int Internal = 13;
inline constexpr int Unauthenticated = 16;
}  // namespace ErrorCode

// The HTTP status that goes with a code (400, 404, 409, 403, 429, 400, 500, 401).
int httpStatusFor(int code);
HttpResponse apiError(int httpStatus, int code, std::string_view message);
inline HttpResponse apiError(int code, std::string_view message) { return apiError(httpStatusFor(code), code, message); }
// A JSON text answer with status 200.
HttpResponse jsonAnswer(std::string body);

}  // namespace zembrik::server
