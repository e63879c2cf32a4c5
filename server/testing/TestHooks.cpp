// RPCs that exist only with --test-hooks, so that tests can drive what the server otherwise
// does on its own:
//   test_notify {"user_id","subject","content"} -> {"delivered":bool}: sends that notification;
//   test_drop   {"user_id"}                     -> {"dropped":bool}:   closes that user's socket.

#include "server/app/Modules.h"
#include "server/net/ApiError.h"
#include "server/realtime/Presence.h"
#include "server/rpc/Registry.h"

#include <nlohmann/json.hpp>

namespace zembrik::server {

namespace {

using json = nlohmann::ordered_json;

json objectPayload(const std::string& payload) {
    auto body = json::parse(payload, nullptr, false);
    if (!body.is_object()) throw RpcError(ErrorCode::InvalidArgument, "the payload must be a JSON object");
    return body;
}

std::string stringField(const json& body, const char* name) {
    const auto value = body.find(name);
    if (value == body.end() || !value->is_string()) {
        throw RpcError(ErrorCode::InvalidArgument, std::string(name) + " must be a string");
    }
    return value->get<std::string>();
}

}  // namespace

void installTestHooks(ServerContext& context) {
    context.rpcs.add("test_notify", [&context](const RpcContext&, const std::string& payload) {
        const auto body = objectPayload(payload);
        const auto userId = stringField(body, "user_id");
        const auto subject = stringField(body, "subject");
        std::string content = "{}";
        if (const auto value = body.find("content"); value != body.end()) {
            // The content travels as JSON text; an object given here is sent as its text.
            content = value->is_string() ? value->get<std::string>() : value->dump();
        }
        const bool delivered = context.presence.notify(userId, subject, content);
        return RpcResult::ok(json{{"delivered", delivered}}.dump());
    });
    context.rpcs.add("test_drop", [&context](const RpcContext&, const std::string& payload) {
        const auto userId = stringField(objectPayload(payload), "user_id");
        const bool dropped = context.presence.drop(userId, CloseCode::Normal, "dropped by a test");
        return RpcResult::ok(json{{"dropped", dropped}}.dump());
    });
}

}  // namespace zembrik::server
