#pragma once
// The one long-lived owner of the link to the game backend: it picks the production or the
// development server, authenticates the device, opens the realtime socket, sends RPCs for the
// proxies, and moves every backend notification onto the main thread through an execution queue
// drained once per frame.

#include "engine/LongLived.h"
#include "server_link/BackendClient.h"
#include "server_link/ExecutionQueue.h"
#include "server_link/ProxyManager.h"
#include "server_link/ServerSettings.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How NetworkManager makes its game-backend client; tests hand in a fake.
using BackendClientFactory =
    std::function<std::unique_ptr<QuorvexUtilities::ServerLink::BackendClient>(
        const QuorvexUtilities::ServerLink::BackendClientConfig&)>;

class NetworkManager : public engine::LongLived<NetworkManager, engine::DuplicatePolicy::KeepFirst> {
public:
    using BackendClient = QuorvexUtilities::ServerLink::BackendClient;
    using RealtimeSocket = QuorvexUtilities::ServerLink::RealtimeSocket;
    using Session = QuorvexUtilities::ServerLink::Session;
    using Notification = QuorvexUtilities::ServerLink::Notification;
    using Callback = std::function<void()>;
    using PayloadCallback = std::function<void(const std::string&)>;
    using RefusalCallback = std::function<void(const QuorvexUtilities::ServerLink::ApiError&)>;

    ServerSettings settings;
    std::string disconnectSceneName = "Disconnect";
    std::string caFile;
    BackendClientFactory clientFactory;  // empty: the real client

    NetworkManager();
    ~NetworkManager() override;

    QuorvexUtilities::ServerLink::ProxyManager proxyManager;
    engine::Event<> onConnectionSuccess;

    void setBasicInfo();
    void setProduction(bool production) { settings.isProduction = production; }
    // The socket's opening time, in whole seconds.
    [[nodiscard]] std::chrono::seconds connectTimeout() const {
        return std::chrono::seconds(static_cast<long>(settings.connectTimeout));
    }
    [[nodiscard]] bool isConnected() const;
    void connect();
    void disconnect();
    void reconnect();
    void checkForcedDisconnect();
    void rpc(const std::string& id, PayloadCallback success, Callback failure, const std::string& payload);
    // As rpc, for callers that tell the player why: a refusal reaches `refused` with the backend's error.
    void rpcWithRefusal(const std::string& id, PayloadCallback success, RefusalCallback refused,
                        const std::string& payload);
    void command(const std::string& id, const std::string& payload);
    void onNotificationReceived(const Notification& notification);
    void onNotificationsReceived(std::span<const Notification> notifications);

    // What the link holds now.
    [[nodiscard]] std::string serverAddress() const;  // "host:port" in force
    [[nodiscard]] const Session* currentSession() const { return session ? &*session : nullptr; }
    [[nodiscard]] bool hasSocket() const { return socket != nullptr; }
    [[nodiscard]] bool hasConnectedOnce() const { return connectedOnce; }

    // Any thread.
    void Enqueue(engine::Routine routine);
    void Enqueue(std::function<void()> action);
    engine::AsyncResult<bool> EnqueueAsync(std::function<void()> action);
    // Entries waiting for the next drain. Any thread.
    [[nodiscard]] std::size_t queuedEntries();

    void addFriend(const std::string& id, Callback success, Callback failure);
    void removeFriend(const std::string& id, Callback success, Callback failure);
    engine::AsyncResult<> facebookLogin(const std::string& token, Callback callback, Callback failure);
    void importFriends(const std::string& token, Callback success, Callback failure);

    // How an error reads in the log: its kind, then its message.
    static std::string fullErrorText(const std::exception& error);

    // One frame runs at most this many queued entries; a flood waits for the frames after, so the
    // frame loop goes on meanwhile.
    static constexpr std::size_t entriesPerFrame = 256;
    // The backend's texts (notifications, answers) are logged up to this many bytes each.
    static constexpr std::size_t loggedTextLimit = 4096;
    // `text` as it goes to the log: redacted, and cut after loggedTextLimit bytes with its length.
    [[nodiscard]] std::string loggedText(std::string_view text);

protected:
    void awake() override;
    void update(float deltaTime) override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

private:
    static engine::Routine ActionWrapper(std::function<void()> action);
    // A notification's log lines and handler, then a frame's wait, as ActionWrapper runs an
    // action. The texts stay in the queue's slot: they are read only before the first wait.
    engine::Routine notificationRoutine(const std::string& subject, const std::string& content);
    engine::Routine connectRoutine();
    engine::Routine rpcRoutine(std::string id, PayloadCallback success, RefusalCallback failure, std::string payload);
    engine::Routine friendRoutine(bool add, std::string id, Callback success, Callback failure);
    engine::Routine facebookLoginRoutine(std::string token, Callback callback, Callback failure, engine::AsyncResult<> done);
    engine::Routine importFriendsRoutine(std::string token, Callback success, Callback failure);
    void drainQueue();
    void dropSocket();
    [[nodiscard]] const Session& requireSession() const;

    std::unique_ptr<BackendClient> client;
    std::optional<Session> session;
    std::unique_ptr<RealtimeSocket> socket;
    std::string usedKey;
    int usedPort = 0;
    std::string usedUrl;
    bool connectedOnce = false;

    // Entries go in from any thread and are run by the main thread in arrival order, entries
    // added while a drain runs included.
    QuorvexUtilities::ServerLink::ExecutionQueue _executionQueue;
    QuorvexUtilities::ServerLink::ExecutionQueue::Batch draining_;  // main thread
};
