/*
 * Turns socket frames into replies and ends sockets whose session is over. A frame is parsed and
 * answered without sending anything; the reply then passes through the commit gate, which may hold
 * it until earlier writes are committed. Closing an ended session goes through the same gate, so
 * it falls in behind replies already waiting. A handler may end the session of the very socket
 * being answered, and the pointer and flag shared by the receiving and ending methods put that
 * close off until the reply is queued.
 */
#include "server/realtime/RealtimeEndpoint.h"

#include "server/auth/SocketAdmission.h"
#include "server/net/ApiError.h"
#include "server/realtime/EnvelopeText.h"
#include "protocol/wire/JsonDepth.h"

#include <nlohmann/json.hpp>

namespace server {

namespace {

using json = nlohmann::ordered_json;

// Echoed in every answer, so a long one would make each answer as large as the frame.
constexpr std::size_t kMaxCidBytes = 64;

// Handler results and messages may hold bad UTF-8; replacing it keeps dump from throwing.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string errorEnvelope(const std::optional<std::string>& cid, int code, std::string_view message) {
    json envelope = json::object();
    if (cid) envelope["cid"] = *cid;
    envelope["error"] = {{"code", code}, {"message", message}};
    return dump(envelope);
}

}  // namespace

SocketEndpoint::Admission RealtimeEndpoint::admit(const HttpRequest& upgrade) {
    return admitSession(auth_, log_, upgrade, "socket");
}

void RealtimeEndpoint::opened(const std::shared_ptr<SocketLink>& link) {
    presence_.attach(link);
    if (touchLastOnline_) touchLastOnline_(link->peer().userId);
}

void RealtimeEndpoint::received(SocketLink& link, std::string_view frame, bool binary) {
    answering_ = &link;
    // Clears `answering_` on the way out even if answering throws, so it can't point at a link
    // that is gone.
    const struct Done {
        const SocketLink*& answering;
        ~Done() { answering = nullptr; }
    } done{answering_};
    // The ended state is read before the handler runs, so a frame that ends its own session still
    // gets its real answer.
    std::string reply = answer(link.peer(), frame, binary, ended_.contains(link.id()));
    if (!reply.empty()) {
        // An answer may tell of money (a bet taken): it leaves once that money is committed.
        presence_.gate().after(
            [this, userId = link.peer().userId, linkId = link.id(), reply = std::move(reply)]() mutable {
                // The lambda holds ids instead of the link, which may have closed by the time the
                // gate lets it run; sendTo then drops the reply.
                presence_.sendTo(userId, linkId, std::move(reply));
            });
    }
    if (endedWhileAnswering_) {
        endedWhileAnswering_ = false;
        // This very frame ended the session (handle_login on the socket): its answer goes first.
        if (auto socket = presence_.socketOf(link.peer().userId); socket && socket->id() == link.id()) {
            // Queued after the reply above, and the gate keeps order, so the client gets its
            // answer before the close.
            closeAfterItsAnswers(socket);
        }
    }
}

void RealtimeEndpoint::closed(SocketLink& link) {
    // Without this the set would grow with each ended session.
    ended_.erase(link.id());
    presence_.detach(link);
    if (touchLastOnline_) touchLastOnline_(link.peer().userId);
}

void RealtimeEndpoint::endSessions(const std::string& userId) {
    const auto socket = presence_.socketOf(userId);
    // insert reports false for a link already in the set, so ending a session twice queues one
    // close. A user who is offline has nothing to end.
    if (!socket || !ended_.insert(socket->id()).second) return;
    log_.line("socket of user " + userId + " belongs to a session that ended; closing it with 1008");
    // True when a handler called from received() ends its own session. Queuing the close now would
    // put it ahead of the reply, which isn't in the gate yet.
    if (answering_ == socket.get()) {
        endedWhileAnswering_ = true;
        return;
    }
    closeAfterItsAnswers(socket);
}

void RealtimeEndpoint::closeAfterItsAnswers(const std::shared_ptr<SocketLink>& link) {
    // A weak pointer, so a waiting close doesn't keep a socket alive that has gone by itself.
    presence_.gate().after([weak = std::weak_ptr<SocketLink>(link)] {
        if (auto open = weak.lock()) open->close(CloseCode::PolicyViolation, "session ended");
    });
}

std::string RealtimeEndpoint::answer(const SocketPeer& peer, std::string_view frame, bool binary,
                                     bool sessionEnded) const {
    if (binary) return errorEnvelope(std::nullopt, ErrorCode::InvalidArgument, "envelopes travel as text frames");
    // Checked on the raw text, before parse builds a tree that deep.
    if (!QuorvexUtilities::ServerLink::wire::nestingWithin(frame)) {
        return errorEnvelope(std::nullopt, ErrorCode::InvalidArgument, "the envelope nests deeper than 64 levels");
    }
    // With exceptions off, malformed text gives a discarded value, which is no object, so it gets
    // the same error as a bare array or number.
    const json envelope = json::parse(frame, nullptr, false);
    if (!envelope.is_object()) return errorEnvelope(std::nullopt, ErrorCode::InvalidArgument, "not a JSON envelope");

    std::optional<std::string> cid;
    if (const auto found = envelope.find("cid"); found != envelope.end()) {
        if (found->is_string()) {
            // 64 bytes pass and 65 are refused, with an error that leaves the cid out rather than
            // echo it.
            if (found->get_ref<const std::string&>().size() > kMaxCidBytes) {
                return errorEnvelope(std::nullopt, ErrorCode::InvalidArgument, "cid is over 64 bytes");
            }
            cid = found->get<std::string>();
        } else if (found->is_number_integer()) {
            // A numeric cid comes back as a string: 7 is echoed as "7".
            cid = std::to_string(found->get<std::int64_t>());
        } else {
            return errorEnvelope(std::nullopt, ErrorCode::InvalidArgument, "cid must be a string");
        }
    }

    // Tested first, so an envelope with both rpc and ping is answered as an RPC.
    if (const auto rpc = envelope.find("rpc"); rpc != envelope.end()) {
        if (!rpc->is_object()) return errorEnvelope(cid, ErrorCode::InvalidArgument, "rpc must be an object");
        const auto id = rpc->find("id");
        if (id == rpc->end() || !id->is_string() || id->get_ref<const std::string&>().empty()) {
            return errorEnvelope(cid, ErrorCode::InvalidArgument, "rpc needs an id");
        }
        std::string payload;
        // A missing or null payload reaches the handler as an empty string.
        if (const auto p = rpc->find("payload"); p != rpc->end() && !p->is_null()) {
            if (!p->is_string()) return errorEnvelope(cid, ErrorCode::InvalidArgument, "rpc payload must be a string");
            payload = p->get<std::string>();
        }
        // Comes after the shape checks, so a malformed rpc is still told what is wrong with it.
        // Pings are answered even once the session has ended.
        if (sessionEnded) return errorEnvelope(cid, ErrorCode::Unauthenticated, "session ended; authenticate again");
        const std::string& rpcId = id->get_ref<const std::string&>();
        const auto result = rpcs_.call({peer.userId, peer.username, RpcTransport::Socket, peer.origin}, rpcId, payload);
        if (!result.isOk()) return errorEnvelope(cid, result.code, result.message);
        // nullopt means some text was not UTF-8; the tree below then builds the same envelope with
        // the bad bytes replaced.
        if (auto text = envelope::rpcAnswer(cid, rpcId, result.payload)) return std::move(*text);
        json reply = json::object();
        if (cid) reply["cid"] = *cid;
        reply["rpc"] = {{"id", rpcId}, {"payload", result.payload}};
        return dump(reply);
    }
    if (envelope.contains("ping")) {
        json reply = json::object();
        if (cid) reply["cid"] = *cid;
        reply["pong"] = json::object();
        return dump(reply);
    }
    // The empty string tells received() to send nothing.
    if (envelope.contains("pong")) return {};
    return errorEnvelope(cid, ErrorCode::InvalidArgument, "unrecognised envelope");
}

}  // namespace server
