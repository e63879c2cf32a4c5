/*
 * Writes the server's frames as JSON and reads a client's frame into the few fields the endpoint
 * acts on. read() keeps the remaining object as text, into which relayed() splices the sender's id
 * without parsing again.
 */
#include "server/conference/SignalingMessages.h"

#include "protocol/wire/JsonDepth.h"

#include <nlohmann/json.hpp>

namespace server::signaling {

namespace {

using json = nlohmann::ordered_json;

// Invalid UTF-8 is replaced, where the default handler would throw.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::string listening(std::string_view address, std::uint64_t connectionId) {
    return dump({{"type", "listening"}, {"address", address}, {"connection_id", connectionId}});
}

std::string peer(std::uint64_t connectionId, bool offer) {
    return dump({{"type", "peer"}, {"connection_id", connectionId}, {"offer", offer}});
}

std::string peerLeft(std::uint64_t connectionId) {
    return dump({{"type", "peer-left"}, {"connection_id", connectionId}});
}

std::string error(std::string_view reason) { return dump({{"type", "error"}, {"reason", reason}}); }

std::string listenFailed(std::string_view reason) { return dump({{"type", "listen-failed"}, {"reason", reason}}); }

Incoming read(std::string_view frame) {
    Incoming incoming;
    // Checked before the parse, so a frame nested too deeply is never built as JSON.
    if (!QuorvexUtilities::ServerLink::wire::nestingWithin(frame)) return incoming;
    // With exceptions off, malformed text gives a discarded value, which is no object.
    json message = json::parse(frame, nullptr, false);
    if (!message.is_object()) return incoming;
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return incoming;
    incoming.type = type->get<std::string>();
    if (const auto address = message.find("address"); address != message.end() && address->is_string()) {
        incoming.address = address->get<std::string>();
    }
    // Zero, a negative number or a fraction leaves `to` unset, and relay() answers that there is
    // no such peer.
    if (const auto to = message.find("to"); to != message.end() && to->is_number_integer() && *to > 0) {
        incoming.to = to->get<std::uint64_t>();
    }
    // A "from" of the sender's own would name someone else.
    message.erase("to");
    message.erase("from");
    incoming.rest = dump(message);
    return incoming;
}

// From 7, {"type":"ice","x":1} becomes {"from":7,"type":"ice","x":1}: the first brace is replaced.
std::string relayed(const Incoming& message, std::uint64_t from) {
    // `rest` holds "type" at least, so it is "{...}" with something inside.
    return "{\"from\":" + std::to_string(from) + "," + message.rest.substr(1);
}

}  // namespace server::signaling
