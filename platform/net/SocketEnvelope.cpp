// Frames are read with simdjson. A frame it refuses goes through nlohmann's parse, which
// decides as it always has: simdjson refuses a little more (a leading byte-order mark, an
// integer beyond 64 bits, very deep nesting), and never accepts what nlohmann refuses.

#include "platform/net/SocketEnvelope.h"

#include "protocol/wire/JsonDepth.h"

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstdint>

namespace QuorvexUtilities::ServerLink::Transport {

namespace {
using nlohmann::json;
namespace dom = simdjson::dom;

// ---- simdjson. A key given twice: the last one wins, as in nlohmann's objects, so every
// member is read in one pass and a later one overwrites what an earlier one set.

// Text that is not a string keeps nlohmann's rendering of it, byte for byte.
void assignString(dom::element value, std::string& out) {
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS) {
        out.assign(text);
    } else if (value.is_null()) {
        out.clear();
    } else {
        out = json::parse(simdjson::to_string(value)).dump();
    }
}

// An integer as nlohmann's get<int>() gives it; anything else is 0.
int integerOf(dom::element value) {
    switch (value.type()) {
    case dom::element_type::INT64: return static_cast<int>(value.get_int64().value_unsafe());
    case dom::element_type::UINT64: return static_cast<int>(value.get_uint64().value_unsafe());
    default: return 0;
    }
}

void readNotification(dom::object item, Notification& n) {
    n.id.clear();
    n.subject.clear();
    n.content.clear();
    n.code = 0;
    n.senderId.clear();
    n.createTime.clear();
    n.persistent = false;
    for (const auto field : item) {
        const std::string_view key = field.key;
        if (key == "id") assignString(field.value, n.id);
        else if (key == "subject") assignString(field.value, n.subject);
        else if (key == "content") assignString(field.value, n.content);
        else if (key == "code") n.code = integerOf(field.value);
        else if (key == "sender_id") assignString(field.value, n.senderId);
        else if (key == "create_time") assignString(field.value, n.createTime);
        else if (key == "persistent") n.persistent = field.value.is_bool() && field.value.get_bool().value_unsafe();
    }
}

// The notifications go into `out` from `used` on, over the ones already there (their strings
// keep their storage); `used` ends past the last one.
struct NotificationSlots {
    std::vector<Notification>& out;
    std::size_t start;  // where this frame's begin
    std::size_t& used;
};

void readNotificationList(dom::array list, NotificationSlots slots) {
    for (const auto item : list) {
        dom::object object;
        if (item.get_object().get(object) != simdjson::SUCCESS) continue;
        if (slots.used == slots.out.size()) slots.out.emplace_back();
        readNotification(object, slots.out[slots.used++]);
    }
}

void readNotifications(dom::element outer, NotificationSlots slots) {
    dom::object object;
    std::optional<dom::element> last;
    if (outer.get_object().get(object) == simdjson::SUCCESS)
        for (const auto field : object)
            if (field.key == "notifications") last = field.value;
    slots.used = slots.start;  // a later key wins over an earlier one
    dom::array list;
    if (last && last->get_array().get(list) == simdjson::SUCCESS) readNotificationList(list, slots);
}

// A fresh `out` when the value is an object (into `object`); nothing, and false, otherwise.
template <class T>
bool freshObject(dom::element value, std::optional<T>& out, dom::object& object) {
    if (value.get_object().get(object) != simdjson::SUCCESS) {
        out.reset();
        return false;
    }
    out.emplace();
    return true;
}

void readRpc(dom::element value, std::optional<RpcAnswer>& out) {
    dom::object object;
    if (!freshObject(value, out, object)) return;
    for (const auto field : object) {
        if (field.key == "id") assignString(field.value, out->id);
        else if (field.key == "payload") assignString(field.value, out->payload);
    }
}

void readError(dom::element value, std::optional<SocketError>& out) {
    dom::object object;
    if (!freshObject(value, out, object)) return;
    for (const auto field : object) {
        if (field.key == "code") out->code = integerOf(field.value);
        else if (field.key == "message") assignString(field.value, out->message);
    }
}

void readEnvelopeObject(dom::object root, Envelope& out, NotificationSlots slots) {
    for (const auto field : root) {
        const std::string_view key = field.key;
        if (key == "notifications") {
            readNotifications(field.value, slots);
        } else if (key == "cid") {
            std::string_view cid;
            if (field.value.get_string().get(cid) == simdjson::SUCCESS) out.cid.emplace(cid);
            else out.cid.reset();
        } else if (key == "rpc") {
            readRpc(field.value, out.rpc);
        } else if (key == "error") {
            readError(field.value, out.error);
        }
    }
}

// ---- nlohmann, for the frames simdjson refuses.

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

bool readWithFullParse(std::string_view frame, Envelope& envelope) {
    // Content that is not a string is kept as its text, and writing text back recurses; simdjson
    // has refused the frame, so bound the depth before nlohmann walks it.
    if (!wire::nestingWithin(frame)) return false;
    const auto value = json::parse(frame, nullptr, false);
    if (!value.is_object()) return false;
    envelope = Envelope();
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
    return true;
}
}  // namespace

struct EnvelopeReader::Impl {
    dom::parser parser;
};

EnvelopeReader::EnvelopeReader() : impl_(std::make_unique<Impl>()) {}
EnvelopeReader::~EnvelopeReader() = default;

static_assert(EnvelopeReader::padding >= simdjson::SIMDJSON_PADDING);

bool EnvelopeReader::read(std::string_view frame, Envelope& out) {
    std::size_t used = 0;
    const bool read = readFrom(frame, false, out, out.notifications, used);
    out.notifications.resize(used);
    return read;
}

bool EnvelopeReader::readPadded(std::string_view frame, Envelope& out, std::vector<Notification>& notifications,
                                std::size_t& count) {
    return readFrom(frame, true, out, notifications, count);
}

bool EnvelopeReader::readFrom(std::string_view frame, bool padded, Envelope& out,
                              std::vector<Notification>& notifications, std::size_t& count) {
    dom::element root;
    if (impl_->parser.parse(frame.data(), frame.size(), !padded).get(root) != simdjson::SUCCESS) {
        if (!readWithFullParse(frame, out)) return false;
        if (&notifications == &out.notifications) {
            count = out.notifications.size();
            return true;
        }
        for (auto& notification : out.notifications) {
            if (count == notifications.size()) notifications.emplace_back();
            std::swap(notifications[count++], notification);
        }
        out.notifications.clear();
        return true;
    }
    dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) return false;
    out.cid.reset();
    out.rpc.reset();
    out.error.reset();
    readEnvelopeObject(object, out, NotificationSlots{notifications, count, count});
    return true;
}

std::optional<Envelope> readEnvelope(const std::string& frame) {
    EnvelopeReader reader;
    Envelope envelope;
    if (!reader.read(frame, envelope)) return std::nullopt;
    return envelope;
}

std::string rpcEnvelope(const std::string& cid, const std::string& id, const std::string& payload) {
    return json{{"cid", cid}, {"rpc", {{"id", id}, {"payload", payload}}}}.dump();
}

std::string pingEnvelope(const std::string& cid) {
    return json{{"cid", cid}, {"ping", json::object()}}.dump();
}

}  // namespace QuorvexUtilities::ServerLink::Transport
