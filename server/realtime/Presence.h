#pragma once
// Who is online, and the way to reach them: each user has at most one live socket (a new one
// closes the old). Notifications to a user go out through here. Loop thread only.

#include "server/core/Ids.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/core/UserKeys.h"
#include "server/net/SocketEndpoint.h"
#include "server/realtime/CommitGate.h"
#include "server/realtime/NoticeBatch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace server {

class Presence {
public:
    using UserHook = std::function<void(const std::string& userId)>;

    // `keys` number the users (a socket's user gets its number when it opens) and outlive this.
    Presence(const ServerClock& clock, ServerLog& log, UserKeys& keys) : clock_(clock), log_(log), keys_(keys) {}

    // Each receiver's notifications in one envelope, in order; receivers without a live socket
    // are passed over. Receivers are numbered by keys().
    void notify(const NoticeBatch& batch);
    [[nodiscard]] UserKeys& keys() { return keys_; }
    // False when the user has no live socket.
    bool notify(const std::string& userId, const std::string& subject, const std::string& content, int code = 0);
    // Sends on that very socket, if it is still the user's.
    void sendTo(const std::string& userId, std::uint64_t linkId, std::string text);
    // What waits for the money writer's commits before it leaves (socket answers, game notices).
    CommitGate& gate() { return gate_; }
    [[nodiscard]] bool isOnline(const std::string& userId) const;
    [[nodiscard]] std::vector<std::string> onlineUsers() const;
    // Closes the user's socket; false when there is none.
    bool drop(const std::string& userId, int closeCode, std::string_view reason);
    // The user's live socket; nullptr when there is none.
    [[nodiscard]] std::shared_ptr<SocketLink> socketOf(const std::string& userId) const;

    // Called after a user's socket opens (also when it replaced an older one) and after the
    // user's last socket closed.
    void onConnected(UserHook hook) { connectedHooks_.push_back(std::move(hook)); }
    void onDisconnected(UserHook hook) { disconnectedHooks_.push_back(std::move(hook)); }

    // For the socket endpoint.
    void attach(const std::shared_ptr<SocketLink>& link);
    void detach(const SocketLink& link);

private:
    // The live socket of a user's number; null when none.
    [[nodiscard]] const std::shared_ptr<SocketLink>* live(UserKey user) const;
    [[nodiscard]] const std::shared_ptr<SocketLink>* live(std::string_view userId) const { return live(keys_.find(userId)); }
    const std::string& stamp();
    // Text that is not UTF-8: the tree's writer replaces what it cannot write.
    void sendReplaced(SocketLink& socket, const NoticeBatch& batch, const NoticeBatch::Receiver& receiver);

    const ServerClock& clock_;
    ServerLog& log_;
    UserKeys& keys_;
    UuidSequence ids_;
    CommitGate gate_;
    std::int64_t stampedSecond_ = -1;
    std::string stamp_;  // create_time of that second
    // The tails of the batch being sent, one after another in one buffer kept for its capacity:
    // each notice's place and size there, kNotPlain when its text is not UTF-8.
    static constexpr std::size_t kNotPlain = SIZE_MAX;
    std::string tailText_;
    std::vector<std::pair<std::size_t, std::size_t>> tails_;
    std::string id_;
    std::vector<std::shared_ptr<SocketLink>> sockets_;  // by user number; null: offline
    std::vector<UserHook> connectedHooks_;
    std::vector<UserHook> disconnectedHooks_;
};

}  // namespace server
