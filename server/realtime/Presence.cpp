#include "server/realtime/Presence.h"

#include "server/core/Ids.h"
#include "server/realtime/EnvelopeText.h"

#include <nlohmann/json.hpp>

namespace server {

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
    tails_.clear();
    tails_.reserve(notices.size());
    const std::string& createTime = stamp();
    for (const auto& n : notices) tails_.push_back(envelope::notificationTail(n.subject, n.content, n.code, createTime));
    for (const auto& receiver : batch.receivers()) {
        const auto socket = sockets_.find(receiver.userId);
        if (socket == sockets_.end()) continue;
        std::size_t bytes = 0;
        bool plain = true;
        for (const std::size_t index : receiver.notices) {
            plain = plain && tails_[index].has_value();
            if (plain) bytes += tails_[index]->size() + 48;  // the id and its punctuation
        }
        if (!plain) {
            sendReplaced(*socket->second, batch, receiver);
            continue;
        }
        std::string list;
        list.reserve(bytes);
        for (const std::size_t index : receiver.notices) {
            id_.clear();
            ids_.appendNext(id_);
            envelope::appendNotification(list, id_, *tails_[index]);
        }
        socket->second->sendList(envelope::kNotificationsHead, std::move(list), envelope::kNotificationsTail);
    }
}

void Presence::sendReplaced(SocketLink& socket, const NoticeBatch& batch, const NoticeBatch::Receiver& receiver) {
    auto tree = nlohmann::ordered_json::array();
    for (const std::size_t index : receiver.notices) {
        const auto& n = batch.notices()[index];
        tree.push_back({{"id", ids_.next()},
                        {"subject", n.subject},
                        {"content", n.content},
                        {"code", n.code},
                        {"sender_id", ""},
                        {"create_time", stamp()},
                        {"persistent", false}});
    }
    const nlohmann::ordered_json whole = {{"notifications", {{"notifications", std::move(tree)}}}};
    socket.sendText(whole.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

bool Presence::notify(const std::string& userId, const std::string& subject, const std::string& content, int code) {
    if (!isOnline(userId)) return false;
    NoticeBatch batch;
    batch.add(userId, subject, content, code);
    notify(batch);
    return true;
}

void Presence::sendTo(const std::string& userId, std::uint64_t linkId, std::string text) {
    const auto socket = sockets_.find(userId);
    if (socket != sockets_.end() && socket->second->id() == linkId) socket->second->sendText(std::move(text));
}

bool Presence::isOnline(const std::string& userId) const { return sockets_.count(userId) != 0; }

std::vector<std::string> Presence::onlineUsers() const {
    std::vector<std::string> users;
    users.reserve(sockets_.size());
    for (const auto& [userId, link] : sockets_) users.push_back(userId);
    return users;
}

bool Presence::drop(const std::string& userId, int closeCode, std::string_view reason) {
    const auto socket = sockets_.find(userId);
    if (socket == sockets_.end()) return false;
    socket->second->close(closeCode, reason);
    return true;
}

std::shared_ptr<SocketLink> Presence::socketOf(const std::string& userId) const {
    const auto socket = sockets_.find(userId);
    return socket == sockets_.end() ? nullptr : socket->second;
}

void Presence::attach(const std::shared_ptr<SocketLink>& link) {
    const std::string userId = link->peer().userId;
    auto& slot = sockets_[userId];
    if (slot) {
        log_.line("a new socket for user " + userId + " replaces the old one");
        slot->close(CloseCode::Normal, "replaced by a newer connection");
    }
    slot = link;
    for (const auto& hook : connectedHooks_) hook(userId);
}

void Presence::detach(const SocketLink& link) {
    const auto socket = sockets_.find(link.peer().userId);
    // An old socket closing after its replacement took over changes nothing.
    if (socket == sockets_.end() || socket->second.get() != &link) return;
    const std::string userId = socket->first;
    sockets_.erase(socket);
    for (const auto& hook : disconnectedHooks_) hook(userId);
}

}  // namespace server
