/*
 * Turns a backend refusal into an exception whose what() text combines message, status and code.
 */
#include "server_link/BackendClient.h"

#include <string>

namespace QuorvexUtilities::ServerLink {

namespace {
std::string describe(int httpStatus, int code, const std::string& message) {
    std::string text = message.empty() ? std::string("the backend refused the call") : message;
    // Status 404, code 7 and no message give "the backend refused the call (HTTP 404, code 7)";
    // status 0 drops the HTTP part.
    text += httpStatus > 0 ? " (HTTP " + std::to_string(httpStatus) + ", code " : " (code ";
    text += std::to_string(code) + ")";
    return text;
}
}  // namespace

ApiError::ApiError(int httpStatus_, int code_, std::string message_)
    : std::runtime_error(describe(httpStatus_, code_, message_)),
      httpStatus(httpStatus_),
      code(code_),
      message(std::move(message_)) {}

}  // namespace QuorvexUtilities::ServerLink
