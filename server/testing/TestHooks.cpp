// RPCs that exist only with --test-hooks, so that tests can drive what the server otherwise
// does on its own:
//   test_notify {"user_id","subject","content","count"} -> {"delivered":bool}: sends that
//               notification `count` times (1 to 100000, default 1), one envelope each;
//   test_drop   {"user_id"}                     -> {"dropped":bool}:   closes that user's socket;
//   test_stall  {"ms"}                          -> {}: holds the loop that long (1 to 10000), as a
//               handler stuck in a slow call would, after logging "test_stall: the loop stalls".

#include "server/module/Modules.h"
#include "server/net/ApiError.h"
#include "server/realtime/Presence.h"
#include "server/rpc/Registry.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace server {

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

constexpr std::int64_t kMaxNotifyCount = 100000;
constexpr std::int64_t kMaxStallMs = 10000;

std::int64_t countField(const json& body) {
    const auto value = body.find("count");
    if (value == body.end()) return 1;
    if (!value->is_number_integer() || value->get<std::int64_t>() < 1 || value->get<std::int64_t>() > kMaxNotifyCount) {
        throw RpcError(ErrorCode::InvalidArgument, "count must be a whole number from 1 to 100000");
    }
    return value->get<std::int64_t>();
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
        const auto count = countField(body);
        bool delivered = true;
        for (std::int64_t i = 0; i < count && delivered; ++i) delivered = context.presence.notify(userId, subject, content);
        return RpcResult::ok(json{{"delivered", delivered}}.dump());
    });
    context.rpcs.add("test_drop", [&context](const RpcContext&, const std::string& payload) {
        const auto userId = stringField(objectPayload(payload), "user_id");
        const bool dropped = context.presence.drop(userId, CloseCode::Normal, "dropped by a test");
        return RpcResult::ok(json{{"dropped", dropped}}.dump());
    });
    context.rpcs.add("test_stall", [&context](const RpcContext&, const std::string& payload) {
        const auto body = objectPayload(payload);
        const auto ms = body.find("ms");
        if (ms == body.end() || !ms->is_number_integer() || ms->get<std::int64_t>() < 1 ||
            ms->get<std::int64_t>() > kMaxStallMs) {
            throw RpcError(ErrorCode::InvalidArgument, "ms must be a whole number from 1 to 10000");
        }
        context.log.line("test_stall: the loop stalls for " + std::to_string(ms->get<std::int64_t>()) + " ms");
        std::this_thread::sleep_for(std::chrono::milliseconds(ms->get<std::int64_t>()));
        return RpcResult::ok("{}");
    });
}

}  // namespace server
