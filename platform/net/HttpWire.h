#pragma once
// The JSON bodies of the HTTP calls and of their answers. The readers throw NetworkError for an
// answer that is not what the protocol promises; their messages never quote a token.

#include "server_link/BackendClient.h"

#include <optional>
#include <string>

namespace QuorvexUtilities::ServerLink::Transport {

std::string deviceAuthenticationBody(const std::string& deviceId);
// The payload travels as a JSON string: {} becomes "{}".
std::string rpcBody(const std::string& payload);
std::string accessTokenBody(const std::string& token);

// {"created","token","refresh_token"}, with the user's id and name read from the token.
Session readSession(const std::string& body);
// {"id","payload"}; an answer without an id keeps the one that was asked for.
RpcAnswer readRpcAnswer(const std::string& body, const std::string& askedId);
// The backend's {"error","code","message"}; nullopt when the body is not that record.
std::optional<ApiError> readApiError(int httpStatus, const std::string& body);

}  // namespace QuorvexUtilities::ServerLink::Transport
