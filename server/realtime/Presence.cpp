#include "server/realtime/Presence.h"

#include "server/core/Ids.h"
#include "server/realtime/EnvelopeText.h"

#include <nlohmann/json.hpp>

namespace zembrik::server {

bool Presence::notify(const std::string& userId, const std::vector<OutgoingNotification>& notifications) {
    const auto socket = sockets_.find(userId);
    if (socket == sockets_.end()) return false;
    const std::int64_t second = clock_.unixSeconds();
    if (second != stampedSecond_) {
        stampedSecond_ = second;
        stamp_ = rfc3339(second);
    }
    std::string list;
    bool plain = true;
    for (const auto& n : notifications) {
        plain = envelope::appendNotification(list, ids_.next(), n.subject, n.content, n.code, stamp_);
        if (!plain) break;
    }
    if (plain) {
        socket->second->sendList(envelope::kNotificationsHead, std::move(list), envelope::kNotificationsTail);
        return true;
    }
    // Text that is not UTF-8: the tree's writer replaces what it cannot write.
    auto tree = nlohmann::ordered_json::array();
    for (const auto& n : notifications) {
        tree.push_back({{"id", ids_.next()},
                        {"subject", n.subject},
                        {"content", n.content},
                        {"code", n.code},
                        {"sender_id", ""},
                        {"create_time", stamp_},
                        {"persistent", false}});
    }
    const nlohmann::ordered_json whole = {{"notifications", {{"notifications", std::move(tree)}}}};
    socket->second->sendText(whole.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    return true;
}

bool Presence::notify(const std::string& userId, const std::string& subject, const std::string& content, int code) {
    return notify(userId, std::vector<OutgoingNotification>{{subject, content, code}});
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

}  // namespace zembrik::server
