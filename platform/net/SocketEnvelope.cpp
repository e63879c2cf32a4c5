#include "platform/net/SocketEnvelope.h"

#include "protocol/wire/JsonDepth.h"

#include <nlohmann/json.hpp>

namespace QuorvexUtilities::ServerLink::Transport {

namespace {
using nlohmann::json;

std::string stringField(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->is_null() ? std::string() : it->dump();
}

int intField(const json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : 0;
}

Notification readNotification(const json& item) {
    Notification n;
    n.id = stringField(item, "id");
    n.subject = stringField(item, "subject");
    n.content = stringField(item, "content");
    n.code = intField(item, "code");
    n.senderId = stringField(item, "sender_id");
    n.createTime = stringField(item, "create_time");
    const auto persistent = item.find("persistent");
    n.persistent = persistent != item.end() && persistent->is_boolean() && persistent->get<bool>();
    return n;
}
}  // namespace

std::optional<Envelope> readEnvelope(const std::string& frame) {
    // Content that is not a string is kept as its text, and writing text back recurses.
    if (!wire::nestingWithin(frame)) return std::nullopt;
    const auto value = json::parse(frame, nullptr, false);
    if (!value.is_object()) return std::nullopt;
    Envelope envelope;
    if (const auto outer = value.find("notifications"); outer != value.end() && outer->is_object()) {
        if (const auto list = outer->find("notifications"); list != outer->end() && list->is_array()) {
            for (const auto& item : *list)
                if (item.is_object()) envelope.notifications.push_back(readNotification(item));
        }
    }
    if (const auto cid = value.find("cid"); cid != value.end() && cid->is_string()) envelope.cid = cid->get<std::string>();
    if (const auto rpc = value.find("rpc"); rpc != value.end() && rpc->is_object())
        envelope.rpc = RpcAnswer{stringField(*rpc, "id"), stringField(*rpc, "payload")};
    if (const auto error = value.find("error"); error != value.end() && error->is_object())
        envelope.error = SocketError{intField(*error, "code"), stringField(*error, "message")};
    return envelope;
}

std::string rpcEnvelope(const std::string& cid, const std::string& id, const std::string& payload) {
    return json{{"cid", cid}, {"rpc", {{"id", id}, {"payload", payload}}}}.dump();
}

std::string pingEnvelope(const std::string& cid) {
    return json{{"cid", cid}, {"ping", json::object()}}.dump();
}

}  // namespace QuorvexUtilities::ServerLink::Transport
