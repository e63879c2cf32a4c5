#include "server/net/ApiError.h"

#include <nlohmann/json.hpp>

namespace server {

int httpStatusFor(int code) {
    switch (code) {
    case ErrorCode::InvalidArgument: return 400;
    case ErrorCode::NotFound: return 404;
    case ErrorCode::AlreadyExists: return 409;
    case ErrorCode::PermissionDenied: return 403;
    case ErrorCode::ResourceExhausted: return 429;
    case ErrorCode::FailedPrecondition: return 400;
    case ErrorCode::Unauthenticated: return 401;
    // Takes in ErrorCode::Internal and any code without a case of its own.
    default: return 500;
    }
}

HttpResponse apiError(int httpStatus, int code, std::string_view message) {
    const nlohmann::ordered_json body = {{"error", message}, {"code", code}, {"message", message}};
    // With `replace`, bytes that aren't valid UTF-8 become the replacement character; the default
    // handler would throw while the error answer is being built.
    return {httpStatus, body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)};
}

HttpResponse jsonAnswer(std::string body) { return {200, std::move(body)}; }

}  // namespace server
