#pragma once
// Who is online, and the way to reach them: each user has at most one live socket (a new one
// closes the old). Notifications to a user go out through here. Loop thread only.

#include "server/core/Ids.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/net/SocketEndpoint.h"
#include "server/realtime/CommitGate.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zembrik::server {

struct OutgoingNotification {
    std::string subject;
    std::string content;  // JSON text
    int code = 0;
};

class Presence {
public:
    using UserHook = std::function<void(const std::string& userId)>;

    Presence(const ServerClock& clock, ServerLog& log) : clock_(clock), log_(log) {}

    // Sends in one envelope, in order; false when the user has no live socket.
    bool notify(const std::string& userId, const std::vector<OutgoingNotification>& notifications);
    bool notify(const std::string& userId, const std::string& subject, const std::string& content, int code = 0);
    // Sends on that very socket, if it is still the user's.
    void sendTo(const std::string& userId, std::uint64_t linkId, std::string text);
    // What waits for the money writer's commits before it leaves (socket answers, game notices).
    CommitGate& gate() { return gate_; }
    [[nodiscard]] bool isOnline(const std::string& userId) const;
    [[nodiscard]] std::vector<std::string> onlineUsers() const;
    // Closes the user's socket; false when there is none.
    bool drop(const std::string& userId, int closeCode, std::string_view reason);

    // Called after a user's socket opens (also when it replaced an older one) and after the
    // user's last socket closed.
    void onConnected(UserHook hook) { connectedHooks_.push_back(std::move(hook)); }
    void onDisconnected(UserHook hook) { disconnectedHooks_.push_back(std::move(hook)); }

    // For the socket endpoint.
    void attach(const std::shared_ptr<SocketLink>& link);
    void detach(const SocketLink& link);

private:
    const ServerClock& clock_;
    ServerLog& log_;
    UuidSequence ids_;
    CommitGate gate_;
    std::int64_t stampedSecond_ = -1;
    std::string stamp_;  // create_time of that second
    std::unordered_map<std::string, std::shared_ptr<SocketLink>> sockets_;
    std::vector<UserHook> connectedHooks_;
    std::vector<UserHook> disconnectedHooks_;
};

}  // namespace zembrik::server
