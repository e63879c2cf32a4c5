#include "server/rpc/Registry.h"

#include "server/net/ApiError.h"
#include "protocol/wire/JsonDepth.h"

#include <chrono>
#include <cstdio>

namespace zembrik::server {

namespace {
// What of an id may reach the log.
std::string printable(std::string_view id) {
    std::string out;
    for (const char c : id.substr(0, 64)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        out.push_back(plain ? c : '?');
    }
    if (id.size() > 64) out += "...";
    return out;
}
}  // namespace

void RpcRegistry::add(const std::string& id, Handler handler) {
    if (!handlers_.emplace(id, std::move(handler)).second) throw std::logic_error("RPC added twice: " + id);
}

bool RpcRegistry::contains(std::string_view id) const { return handlers_.find(std::string(id)) != handlers_.end(); }

RpcResult RpcRegistry::call(const RpcContext& context, std::string_view id, const std::string& payload) const {
    const auto started = std::chrono::steady_clock::now();
    RpcResult result;
    const auto handler = handlers_.find(std::string(id));
    if (handler == handlers_.end()) {
        result = RpcResult::fail(ErrorCode::NotFound, "RPC function not found");
    } else if (!QuorvexUtilities::ServerLink::wire::nestingWithin(payload)) {
        // Refused before any handler parses it into a tree.
        result = RpcResult::fail(ErrorCode::InvalidArgument, "the payload nests deeper than 64 levels");
    } else {
        try {
            result = handler->second(context, payload);
        } catch (const RpcError& error) {
            result = RpcResult::fail(error.code, error.what());
        } catch (const std::exception& error) {
            log_.line("rpc " + printable(id) + " failed inside: " + error.what());
            result = RpcResult::fail(ErrorCode::Internal, "internal error");
        }
    }
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    char took[32];
    std::snprintf(took, sizeof took, "%.2f ms", static_cast<double>(micros) / 1000.0);
    log_.line("rpc " + printable(id) + " user " + context.userId + " via " +
              (context.via == RpcTransport::Http ? "http" : "socket") + ": " +
              (result.isOk() ? std::string("ok") : "code " + std::to_string(result.code)) + " in " + took);
    return result;
}

}  // namespace zembrik::server
