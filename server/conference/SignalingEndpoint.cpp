/*
 * Carries a signalling socket from admission to close and keeps three records in step: the sockets
 * by link, the open sockets counted per account, and the listeners. admit() checks token and
 * count, opened() records the socket and starts its listen deadline, and received() passes a frame
 * to listen(), relay() or refuse(). A listener closed from this side goes through part(), which
 * takes it out before closing its link; closed() then drops the socket and its count. A socket's
 * `listenerId` is 0 while it has no listener. Nothing here locks, so the calls belong on one
 * thread.
 */
#include "server/conference/SignalingEndpoint.h"

#include "server/auth/SocketAdmission.h"
#include "server/net/ApiError.h"

#include <charconv>
#include <optional>
#include <vector>

namespace server {

namespace {

// An address is a table code as a decimal string, written one way only, so that one table has
// one address.
std::optional<int> tableCode(const std::string& address) {
    // At most nine characters, so the largest value, 999999999, fits an int. A leading zero is
    // refused because "042" would be a second address for table 42.
    if (address.empty() || address.size() > 9 || address.front() == '0') return std::nullopt;
    int code = 0;
    const auto [end, error] = std::from_chars(address.data(), address.data() + address.size(), code);
    // from_chars stops at the first character it can't use: "12x" gives 12 without an error, and
    // only the check of `end` refuses it.
    if (error != std::errc() || end != address.data() + address.size()) return std::nullopt;
    return code;
}

std::string frameKey(const SocketLink& link) { return std::to_string(link.id()); }

}  // namespace

SocketEndpoint::Admission SignalingEndpoint::admit(const HttpRequest& upgrade) {
    auto admission = admitSession(auth_, log_, upgrade, "signalling socket");
    if (!admission.peer) return admission;
    const auto open = socketsOfUser_.find(admission.peer->userId);
    if (open != socketsOfUser_.end() && open->second >= kSocketsPerUser) {
        refusedOpens_.line(admission.peer->userId, "signalling socket refused from " + upgrade.peer + " for user " +
                                                       admission.peer->userId + ": " +
                                                       std::to_string(kSocketsPerUser) + " open already");
        return {std::nullopt, apiError(ErrorCode::ResourceExhausted, "too many signalling sockets; close one first")};
    }
    return admission;
}

// A socket over the limit stays in both maps, and so counted, until closed() removes it; it gets
// no listen deadline. With two open, the third raises the count to 3 and is closed.
void SignalingEndpoint::opened(const std::shared_ptr<SocketLink>& link) {
    Socket& socket = sockets_[link.get()];
    socket.link = link;
    // Upgrades admitted at once may all open before the first has been counted.
    if (++socketsOfUser_[link->peer().userId] > kSocketsPerUser) {
        log(*link, "refused: its account has " + std::to_string(kSocketsPerUser) +
                       " signalling sockets open already; closed with 1008");
        return link->close(CloseCode::PolicyViolation, "too many signalling sockets");
    }
    // The timer holds only the link's address as a key. listenTimedOut() looks it up again and
    // never dereferences it, so a socket gone by then is simply not found.
    socket.listenDeadline = timers_.afterReal(limits_.listenTimeout, [this, key = link.get()] { listenTimedOut(key); });
}

void SignalingEndpoint::received(SocketLink& link, std::string_view frame, bool binary) {
    const auto found = sockets_.find(&link);
    if (found == sockets_.end()) return;
    Socket& socket = found->second;
    // Taken before the frame is looked at, so binary and malformed frames spend the account's
    // budget too.
    if (!frames_.take(link.peer().userId)) {
        log(link, "refused: its account is over " + std::to_string(kFramesPerPeriod) + " frames in " +
                      std::to_string(kFramePeriod.count()) + " s; closed with 1008");
        link.sendText(signaling::error("rate"));
        return shut(socket, CloseCode::PolicyViolation, "rate");
    }
    if (binary) return refuse(link, "frames are text", "a binary frame");
    const auto message = signaling::read(frame);
    if (message.type.empty()) return refuse(link, "not a JSON object with a string type", "a frame that is no message");
    if (message.type == "listen") return listen(socket, message);
    if (message.type == "sdp" || message.type == "ice" || message.type == "text") return relay(socket, message);
    refuse(link, "unknown type", "a message of unknown type");
}

void SignalingEndpoint::closed(SocketLink& link) {
    const auto found = sockets_.find(&link);
    if (found == sockets_.end()) return;
    // Copied because the erase destroys the entry. It is 0 when part() has taken the listener out
    // already, so the others hear "peer-left" only once.
    const std::uint64_t listenerId = found->second.listenerId;
    sockets_.erase(found);
    if (const auto open = socketsOfUser_.find(link.peer().userId); open != socketsOfUser_.end() && --open->second == 0) {
        socketsOfUser_.erase(open);
    }
    if (const std::size_t held = refusals_.drop(frameKey(link)); held > 0) {
        log(link, "closed; " + std::to_string(held) + " more refused frame(s) were not logged");
    }
    if (listenerId != 0) takeOut(listenerId);
}

void SignalingEndpoint::listen(Socket& socket, const signaling::Incoming& message) {
    SocketLink& link = *socket.link;
    const std::string& userId = link.peer().userId;
    // A socket gets one listen, whether it succeeds or not. A second one closes the socket and,
    // through shut(), ends the listening the first one won. Setting `listenAsked` also makes a
    // deadline that still fires do nothing.
    const bool again = socket.listenAsked;
    socket.listenAsked = true;
    socket.listenDeadline.cancel();
    const auto code = message.address ? tableCode(*message.address) : std::nullopt;
    std::string_view why;
    if (again) {
        why = "this socket listens already";
    } else if (!code) {
        why = "the address is no table code";
    } else if (!seatedAt_(userId, *code)) {
        why = "not seated at that table";
    } else if (listeners_.full(*message.address) && listeners_.of(userId, *message.address) == nullptr) {
        // A user who already listens there passes this check, since the older listener is replaced
        // below and six stay six. The listen budget comes last, so a listen refused for another
        // reason costs nothing from it.
        why = "the address has six listeners";
    } else if (!listens_.take(userId)) {
        // Each listen is a new pair with everyone there: the others pay for it.
        why = "too many listens; try again later";
    }
    if (!why.empty()) {
        log(link, "refused listen on " + (code ? std::to_string(*code) : std::string("no table code")) + ": " +
                      std::string(why) + "; closed with 1008");
        link.sendText(signaling::listenFailed(why));
        return shut(socket, CloseCode::PolicyViolation, why);
    }

    const std::string& address = *message.address;
    // The older listener goes before `others` is collected, so the newcomer isn't paired with it
    // and the others hear it leave before they hear of its successor. The log line comes first
    // because part() destroys what `older` points to.
    if (const Listener* older = listeners_.of(userId, address)) {
        log(*older->link, "replaced by a newer listener on " + address + "; closed with 1000");
        part(older->id, CloseCode::Normal, "replaced by a newer listener");
    }
    // Collected before the add, so that the newcomer is not among its own peers. The pointers stay
    // good across the add, which moves no map node.
    const auto others = listeners_.on(address);
    const std::uint64_t id = listeners_.add(userId, address, socket.link);
    socket.listenerId = id;
    log(link, "listens on " + address + " as connection " + std::to_string(id));
    link.sendText(signaling::listening(address, id));
    // In each pair the newcomer is told to offer and the other is not, so just one side starts.
    // When 8 joins 3 and 5, it gets peer 3 and peer 5 with `offer` true, while 3 and 5 each get
    // peer 8 with false.
    for (const Listener* other : others) link.sendText(signaling::peer(other->id, true));
    for (const Listener* other : others) other->link->sendText(signaling::peer(id, false));
}

void SignalingEndpoint::listenTimedOut(const SocketLink* key) {
    const auto found = sockets_.find(key);
    if (found == sockets_.end() || found->second.listenAsked) return;
    log(*found->second.link, "did not listen within " + std::to_string(limits_.listenTimeout.count()) +
                                 " s; closed with 1008");
    shut(found->second, CloseCode::PolicyViolation, "no listen in time");
}

void SignalingEndpoint::relay(Socket& socket, const signaling::Incoming& message) {
    // Ids start at 1, so the 0 of a socket that doesn't listen finds nobody.
    const Listener* sender = listeners_.find(socket.listenerId);
    const Listener* receiver = message.to ? listeners_.find(*message.to) : nullptr;
    // Comparing addresses keeps a listener from reaching connections at another table by their
    // ids.
    if (sender == nullptr || receiver == nullptr || receiver->address != sender->address) {
        return refuse(*socket.link, "no such peer",
                      "a " + message.type + " to " + (message.to ? std::to_string(*message.to) : "nobody") +
                          ", no peer of " + (sender != nullptr ? "its address" : "a socket not listening"));
    }
    // Built before the budget is asked, because the bytes charged are those of the rewritten
    // frame, "from" included.
    std::string text = signaling::relayed(message, sender->id);
    // The sender pays for a receiver it would swamp, never the receiver.
    if (!relayed_.take(sender->userId + " " + receiver->userId, static_cast<std::uint32_t>(text.size()))) {
        log(*socket.link, "refused: a " + message.type + " to connection " + std::to_string(receiver->id) +
                              " past " + std::to_string(kRelayBytesPerPeriod >> 10) + " KiB relayed to it in " +
                              std::to_string(kFramePeriod.count()) + " s; closed with 1008");
        socket.link->sendText(signaling::error("rate"));
        return shut(socket, CloseCode::PolicyViolation, "rate");
    }
    receiver->link->sendText(std::move(text));
}

void SignalingEndpoint::stoodUp(const std::string& userId, int tableCode) {
    // The listener is stored under the text its client sent. This finds it because tableCode()
    // accepts no second spelling: 42 is only ever "42".
    const Listener* listener = listeners_.of(userId, std::to_string(tableCode));
    if (listener == nullptr) return;
    log(*listener->link, "stood up from table " + std::to_string(tableCode) + "; closed with 1000");
    part(listener->id, CloseCode::Normal, "left the table");
}

void SignalingEndpoint::endSessions(const std::string& userId) {
    // Collected first, so that no socket is closed while `sockets_` is being walked. Should a
    // close erase its entry, the pointers to the other entries stay valid.
    std::vector<Socket*> theirs;
    for (auto& [key, socket] : sockets_) {
        if (socket.link->peer().userId == userId) theirs.push_back(&socket);
    }
    for (Socket* socket : theirs) {
        log(*socket->link, "belongs to a session that ended; closed with 1008");
        shut(*socket, CloseCode::PolicyViolation, "session ended");
    }
}

void SignalingEndpoint::refuse(SocketLink& link, std::string_view reason, std::string_view logged) {
    // Only the log line is throttled; the sender gets an answer to each refused frame.
    refusals_.line(frameKey(link), logPrefix(link) + "refused " + std::string(logged) + ": " + std::string(reason));
    link.sendText(signaling::error(reason));
}

void SignalingEndpoint::part(std::uint64_t listenerId, int closeCode, std::string_view reason) {
    const Listener* listener = listeners_.find(listenerId);
    if (listener == nullptr) return;
    // A copy of the shared pointer, since takeOut() destroys the listener and the link is still
    // needed for the close.
    const auto link = listener->link;
    takeOut(listenerId);
    link->close(closeCode, reason);
}

void SignalingEndpoint::shut(Socket& socket, int closeCode, std::string_view reason) {
    if (socket.listenerId != 0) return part(socket.listenerId, closeCode, reason);
    socket.link->close(closeCode, reason);
}

void SignalingEndpoint::takeOut(std::uint64_t listenerId) {
    const Listener gone = listeners_.remove(listenerId);
    if (gone.id == 0) return;
    // Finds the socket when called from part(); closed() has already erased it.
    if (const auto socket = sockets_.find(gone.link.get()); socket != sockets_.end()) socket->second.listenerId = 0;
    for (const Listener* other : listeners_.on(gone.address)) other->link->sendText(signaling::peerLeft(gone.id));
}

void SignalingEndpoint::log(const SocketLink& link, std::string_view what) { log_.line(logPrefix(link) + std::string(what)); }

std::string SignalingEndpoint::logPrefix(const SocketLink& link) const {
    return "signalling socket of user " + link.peer().userId + " from " + link.peer().address + " ";
}

}  // namespace server
