#pragma once
// Owns the four proxies and hands every backend notification to the proxy that owns its subject.

#include "server_link/FriendsProxy.h"
#include "server_link/GameProxy.h"
#include "server_link/RoomProxy.h"
#include "server_link/UserProxy.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

class NetworkManager;

namespace QuorvexUtilities::ServerLink {

class ProxyManager {
public:
    explicit ProxyManager(NetworkManager& network);

    // Created in this order, kept for the whole run.
    UserProxy userProxy;
    RoomProxy roomProxy;
    GameProxy gameProxy;
    FriendsProxy friendsProxy;

    // Main thread only, one call per notification in arrival order. A subject that is absent or
    // not routed has no effect.
    void onNotificationReceived(const std::optional<std::string>& subject, const std::string& content);

    [[nodiscard]] bool isRouted(const std::string& subject) const { return routes_.count(subject) != 0; }

private:
    std::unordered_map<std::string, std::function<void(const std::string&)>> routes_;
};

}  // namespace QuorvexUtilities::ServerLink
