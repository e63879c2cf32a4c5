/*
 * Maps user numbers to live sockets and sends notifications through them. Opening a socket files
 * it in the user's slot and closing it empties the slot, with the registered hooks run after
 * either change; every lookup goes through that table. A batch is sent in two passes: each
 * notice's shared text is written once into a common buffer, then each online receiver gets one
 * envelope pieced together from it with fresh ids. Receivers with text that is not UTF-8 take a
 * slower path through a JSON tree.
 */
#include "server/realtime/Presence.h"

#include "server/core/Ids.h"
#include "server/realtime/EnvelopeText.h"

#include <nlohmann/json.hpp>

namespace server {

// A user can have a number beyond the table, which grows only in attach. The result points into
// `sockets_`, so it must not be kept across an attach, whose resize may move the elements.
const std::shared_ptr<SocketLink>* Presence::live(UserKey user) const {
    const std::size_t slot = slotOf(user);
    if (user == kNoUser || slot >= sockets_.size() || !sockets_[slot]) return nullptr;
    return &sockets_[slot];
}

// The time is formatted again only when the second changes. The reference is to `stamp_`, so a
// later call can change the text behind it.
const std::string& Presence::stamp() {
    const std::int64_t second = clock_.unixSeconds();
    if (second != stampedSecond_) {
        stampedSecond_ = second;
        stamp_ = rfc3339(second);
    }
    return stamp_;
}

void Presence::notify(const NoticeBatch& batch) {
    const auto& notices = batch.notices();
    tailText_.clear();
    tails_.clear();
    tails_.reserve(notices.size());
    const std::string& createTime = stamp();
    for (const auto& n : notices) {
        const std::size_t at = tailText_.size();
        const bool plain = envelope::appendNotificationTail(tailText_, n.subject, n.content, n.code, createTime);
        // Kept as offset and size, not as a view: later appends may move the buffer.
        tails_.emplace_back(at, plain ? tailText_.size() - at : kNotPlain);
    }
    for (const auto& receiver : batch.receivers()) {
        const auto* socket = live(receiver.user);
        if (!socket) continue;
        std::size_t bytes = 0;
        bool plain = true;
        for (const std::size_t index : receiver.notices) {
            // A single notice that is not plain sends this receiver's whole list the slow way, so
            // its notices stay together and in order.
            plain = plain && tails_[index].second != kNotPlain;
            // A UUID of 36 characters, {"id":" with 7, the closing quote and a comma make 45, so
            // 48 is enough.
            if (plain) bytes += tails_[index].second + 48;  // the id and its punctuation
        }
        if (!plain) {
            sendReplaced(**socket, batch, receiver);
            continue;
        }
        std::string list;
        list.reserve(bytes);
        for (const std::size_t index : receiver.notices) {
            id_.clear();
            // A notice shared by several receivers still gets its own id for each of them.
            ids_.appendNext(id_);
            const auto [at, size] = tails_[index];
            envelope::appendNotification(list, id_, std::string_view(tailText_).substr(at, size));
        }
        (*socket)->sendList(envelope::kNotificationsHead, std::move(list), envelope::kNotificationsTail);
    }
}

void Presence::sendReplaced(SocketLink& socket, const NoticeBatch& batch, const NoticeBatch::Receiver& receiver) {
    auto tree = nlohmann::ordered_json::array();
    for (const std::size_t index : receiver.notices) {
        const auto& n = batch.notices()[index];
        // ordered_json keeps keys as inserted, so this envelope has the same key order as the text
        // path.
        tree.push_back({{"id", ids_.next()},
                        {"subject", n.subject},
                        {"content", n.content},
                        {"code", n.code},
                        {"sender_id", ""},
                        {"create_time", stamp()},
                        {"persistent", false}});
    }
    const nlohmann::ordered_json whole = {{"notifications", {{"notifications", std::move(tree)}}}};
    // With the replace handler, dump writes U+FFFD for bad bytes; the default handler would throw.
    socket.sendText(whole.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool Presence::notify(const std::string& userId, const std::string& subject, const std::string& content, int code) {
    const UserKey user = keys_.find(userId);
    if (!live(user)) return false;
    NoticeBatch batch;
    batch.add(user, subject, content, code);
    notify(batch);
    return true;
}

void Presence::sendTo(const std::string& userId, std::uint64_t linkId, std::string text) {
    const auto* socket = live(userId);
    // An answer can wait in the gate while the user reconnects; comparing ids keeps it from
    // reaching the newer socket.
    if (socket && (*socket)->id() == linkId) (*socket)->sendText(std::move(text));
}

bool Presence::isOnline(const std::string& userId) const { return live(userId) != nullptr; }

std::vector<std::string> Presence::onlineUsers() const {
    std::vector<std::string> users;
    for (std::size_t slot = 1; slot < sockets_.size(); ++slot)
        if (sockets_[slot]) users.push_back(keys_.id(static_cast<UserKey>(slot)));
    return users;
}

// Only asks the socket to close; the slot is emptied by detach.
bool Presence::drop(const std::string& userId, int closeCode, std::string_view reason) {
    const auto* socket = live(userId);
    if (!socket) return false;
    (*socket)->close(closeCode, reason);
    return true;
}

std::shared_ptr<SocketLink> Presence::socketOf(const std::string& userId) const {
    const auto* socket = live(userId);
    return socket ? *socket : nullptr;
}

void Presence::attach(const std::shared_ptr<SocketLink>& link) {
    const std::string userId = link->peer().userId;
    const std::size_t at = slotOf(keys_.intern(userId));
    // bound() must lie above each number handed out, or the index below would run past the end.
    if (at >= sockets_.size()) sockets_.resize(keys_.bound());
    auto& slot = sockets_[at];
    if (slot) {
        log_.line("a new socket for user " + userId + " replaces the old one");
        slot->close(CloseCode::Normal, "replaced by a newer connection");
    }
    slot = link;
    // Runs after the slot is filled, so a hook can already notify this user.
    for (const auto& hook : connectedHooks_) hook(userId);
}

void Presence::detach(const SocketLink& link) {
    const UserKey user = keys_.find(link.peer().userId);
    const auto* socket = live(user);
    // An old socket closing after its replacement took over changes nothing.
    if (!socket || socket->get() != &link) return;
    // Copied first because the reset may release the last owner of `link`, and the hooks still
    // need the id.
    const std::string userId = link.peer().userId;
    sockets_[slotOf(user)].reset();
    for (const auto& hook : disconnectedHooks_) hook(userId);
}

}  // namespace server
