#pragma once
// The real backend client with every RPC it is asked to send noted, over HTTP or the socket, with
// the player's press in force at the time, and the wall time of the last notification. It is how
// the soak tells an RPC sent twice by one press from two presses.

#include "server_link/BackendClient.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace soak {

struct SentRpc {
    double at = 0;      // wall clock, seconds since the epoch
    std::string id;
    int press = 0;      // the press in force; 0: none yet
    bool direct = false;  // sent by the press itself, while its button was being clicked
    bool covered = false;  // the disconnect screen was up
    bool overSocket = false;
};

class RpcRecorder {
public:
    // The main thread says what is in force before the sends it may cause.
    void setPress(int press) { press_ = press; }
    void setPressing(bool pressing) { pressing_ = pressing; }
    void setCovered(bool covered) { covered_ = covered; }

    void note(const std::string& id, bool overSocket);
    void noteNotification();
    [[nodiscard]] std::vector<SentRpc> sent() const;
    [[nodiscard]] double lastNotification() const { return lastNotification_; }

    // A factory for NetworkManager::clientFactory: the real client, recorded here.
    std::function<std::unique_ptr<QuorvexUtilities::ServerLink::BackendClient>(
        const QuorvexUtilities::ServerLink::BackendClientConfig&)>
    factory();

private:
    mutable std::mutex mutex_;
    std::vector<SentRpc> sent_;
    std::atomic<int> press_{0};
    std::atomic<bool> covered_{false};
    std::atomic<bool> pressing_{false};
    std::atomic<double> lastNotification_{0};
};

double wallSeconds();

}  // namespace soak
