#pragma once
// The server's RPCs by id. Both transports (POST /v2/rpc/<id> and the socket's "rpc" envelope)
// call through here, so every RPC is served the same way on both and logged once.
//
// A handler runs on the event loop's thread, takes the payload string and answers a payload
// string or an error code (gRPC numbering, see net/ApiError.h). It may also throw RpcError; any
// other exception is answered as code 13 and logged.

#include "server/core/ServerLog.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

enum class RpcTransport { Http, Socket };

struct RpcContext {
    std::string userId;
    std::string username;
    RpcTransport via = RpcTransport::Http;
    std::string origin;  // the caller's address as per-address limits count it
};

struct RpcResult {
    std::string payload;
    int code = 0;  // 0: success
    std::string message;

    static RpcResult ok(std::string payload) { return {std::move(payload), 0, {}}; }
    static RpcResult fail(int code, std::string message) { return {{}, code, std::move(message)}; }
    [[nodiscard]] bool isOk() const { return code == 0; }
};

class RpcError : public std::runtime_error {
public:
    RpcError(int errorCode, const std::string& message) : std::runtime_error(message), code(errorCode) {}
    int code;
};

class RpcRegistry {
public:
    using Handler = std::function<RpcResult(const RpcContext&, const std::string& payload)>;

    explicit RpcRegistry(ServerLog& log) : log_(log) {}

    // Throws std::logic_error for an id that is already there. An RPC that reads a record is
    // added with addRpc<Record> (rpc/Payload.h).
    void add(std::string_view id, Handler handler);
    [[nodiscard]] bool contains(std::string_view id) const;
    // Unknown ids answer code 5.
    RpcResult call(const RpcContext& context, std::string_view id, const std::string& payload) const;

private:
    ServerLog& log_;
    std::unordered_map<std::string, Handler> handlers_;
    mutable std::string line_;  // the log line of a call, kept for its capacity
};

}  // namespace server
