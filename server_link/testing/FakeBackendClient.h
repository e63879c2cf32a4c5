/*
 * Stands in for the backend client and its realtime socket, with one FakeBackendState shared
 * between the test and the fakes. NetworkManager calls the factory, then the client, then the
 * socket; the calls are recorded in the state, and the results are either ready at once or left
 * pending for the test to complete. The test reaches the current socket through the state and
 * drives it with open, drop and push, which run the registered handlers directly on the calling
 * thread. Set the auto flags before the call they should affect.
 */
#pragma once
// A game-backend client for unit tests, driven from the test's own thread: it records every call
// and lets the test answer each one, push notifications, and open or close the socket.

#include "engine/Node.h"
#include "server_link/BackendClient.h"
#include "server_link/NetworkManager.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink::testing {

// One recorded RPC. The test completes `answer` to answer the caller, which relies on copies of an
// AsyncResult sharing one outcome.
struct RpcCall {
    std::string id;
    std::string payload;
    bool overSocket = false;
    engine::AsyncResult<RpcAnswer> answer;
};

// One recorded friend or account call. `ids` is filled for "add" and "delete", `token` for "link"
// and "import"; the test completes `result`.
struct FriendCall {
    std::string kind;  // "add", "delete", "link", "import"
    std::vector<std::string> ids;
    std::string token;
    engine::AsyncResult<> result;
};

class FakeSocket;

// What the test sees of every client the NetworkManager made, shared so it outlives them.
struct FakeBackendState {
    BackendClientConfig lastConfig;
    // Only grows, while liveClients also falls when a client is destroyed. After one client
    // replaces another, the two read 2 and 1.
    int clientsMade = 0;
    int liveClients = 0;
    int socketsMade = 0;
    std::vector<std::string> authenticatedDevices;
    // Filled only while autoAuthenticate is off. Entries are not removed when answered, so the
    // index of an entry is the order of its request.
    std::deque<engine::AsyncResult<Session>> pendingAuth;
    bool autoAuthenticate = true;     // answer authentication at once with `sessionToGive`
    Session sessionToGive{"token-1", "refresh-1", "user-1", "user1", true};
    bool autoConnect = true;          // sockets connect at once
    // Holds calls over HTTP and over the socket together, in the order made. It is a vector, so a
    // reference to an entry may dangle after the next call.
    std::vector<RpcCall> rpcs;
    // RPCs over HTTP answered at once with these payloads, by id: an answer that is there before
    // the caller waits for it.
    std::map<std::string, std::string> answerAtOnce;
    std::vector<FriendCall> friendCalls;
    // Not owned: the socket sets it when constructed and clears it when destroyed, so test it for
    // null before use.
    FakeSocket* socket = nullptr;     // the latest live socket
};

class FakeSocket final : public RealtimeSocket {
public:
    explicit FakeSocket(std::shared_ptr<FakeBackendState> state) : state_(std::move(state)) { state_->socket = this; }
    ~FakeSocket() override {
        // A newer socket may already have registered itself before this one is destroyed; its
        // pointer must then stay.
        if (state_->socket == this) state_->socket = nullptr;
    }

    void addNotificationHandler(const void* key, std::function<void(const Notification&)> h) override {
        notification_.emplace_back(key, std::move(h));
    }
    void addConnectedHandler(const void* key, std::function<void()> h) override { connected_.emplace_back(key, std::move(h)); }
    void addClosedHandler(const void* key, std::function<void()> h) override { closed_.emplace_back(key, std::move(h)); }
    void removeClosedHandler(const void* key) override {
        // Removes each handler registered under the key, not just the first.
        std::erase_if(closed_, [key](const auto& p) { return p.first == key; });
    }

    engine::AsyncResult<> connect(const Session& session, bool online, std::chrono::seconds limit) override {
        connectToken = session.token;
        appearOnline = online;
        timeout = limit;
        if (state_->autoConnect) {
            // The connected handlers run inside this call, before the caller has the result in
            // hand.
            open();
            return engine::AsyncResult<>::ready({});
        }
        // Stays pending until the test calls finishConnect or failConnect.
        return pendingConnect_;
    }
    [[nodiscard]] bool isConnected() const override { return connected; }
    engine::AsyncResult<RpcAnswer> rpc(const std::string& id, const std::string& payload) override {
        // answerAtOnce is not consulted here, so the test has to complete a socket call itself.
        state_->rpcs.push_back({id, payload, true, {}});
        return state_->rpcs.back().answer;
    }
    void close() override {
        // Set before drop, so the closed handlers run even if the socket never opened.
        closedByClient = true;
        drop();
    }

    // Test controls.
    void open() {
        // Set before the handlers run, so one that asks isConnected gets true.
        connected = true;
        for (auto& [k, h] : connected_) h();
    }
    void failConnect(const std::string& why) {
        // The socket stays unconnected and no closed handler runs; the failure shows only in the
        // result of connect.
        pendingConnect_.fail(std::make_exception_ptr(NetworkError(why)));
    }
    void finishConnect() {
        // The connected handlers run first, and whoever waits on connect is answered after them.
        open();
        pendingConnect_.complete({});
    }
    void drop() {
        const bool was = connected;
        connected = false;
        // On a socket that never opened, drop alone does nothing, while close still reports the
        // closing.
        if (was || closedByClient) {
            // A handler may call removeClosedHandler, which would erase from closed_ during the
            // loop. With the copy, a handler removed midway still runs this once.
            auto handlers = closed_;
            for (auto& [k, h] : handlers) h();
        }
    }
    void push(const std::string& subject, const std::string& content) {
        Notification n;
        n.subject = subject;
        n.content = content;
        // Delivered whether or not the socket is open, so a test can also send notifications
        // before connecting.
        for (auto& [k, h] : notification_) h(n);
    }
    // Lets a test check that closed handlers were taken off again.
    [[nodiscard]] std::size_t closedHandlers() const { return closed_.size(); }

    std::string connectToken;
    bool appearOnline = false;
    std::chrono::seconds timeout{0};
    bool connected = false;
    bool closedByClient = false;

private:
    std::shared_ptr<FakeBackendState> state_;
    engine::AsyncResult<> pendingConnect_;
    std::vector<std::pair<const void*, std::function<void(const Notification&)>>> notification_;
    std::vector<std::pair<const void*, std::function<void()>>> connected_;
    std::vector<std::pair<const void*, std::function<void()>>> closed_;
};

class FakeBackendClient final : public BackendClient {
public:
    explicit FakeBackendClient(std::shared_ptr<FakeBackendState> state) : state_(std::move(state)) {
        ++state_->liveClients;
    }
    ~FakeBackendClient() override { --state_->liveClients; }

    engine::AsyncResult<Session> authenticateDevice(const std::string& deviceId, bool /*create*/) override {
        // Recorded in both modes, so the number of attempts can be checked even when they are
        // answered at once.
        state_->authenticatedDevices.push_back(deviceId);
        if (state_->autoAuthenticate) return engine::AsyncResult<Session>::ready(state_->sessionToGive);
        state_->pendingAuth.emplace_back();
        return state_->pendingAuth.back();
    }
    std::unique_ptr<RealtimeSocket> createSocket() override {
        ++state_->socketsMade;
        return std::make_unique<FakeSocket>(state_);
    }
    engine::AsyncResult<RpcAnswer> rpc(const Session& /*session*/, const std::string& id, const std::string& payload) override {
        state_->rpcs.push_back({id, payload, false, {}});
        // The call is recorded first, so one answered from the map still appears in rpcs. The
        // entry stays in the map and answers later calls with the same id too.
        if (const auto at = state_->answerAtOnce.find(id); at != state_->answerAtOnce.end())
            state_->rpcs.back().answer.complete(RpcAnswer{id, at->second});
        return state_->rpcs.back().answer;
    }
    engine::AsyncResult<> addFriends(const Session&, const std::vector<std::string>& ids) override {
        return record("add", ids, "");
    }
    engine::AsyncResult<> deleteFriends(const Session&, const std::vector<std::string>& ids) override {
        return record("delete", ids, "");
    }
    engine::AsyncResult<> linkFacebook(const Session&, const std::string& token, bool) override {
        return record("link", {}, token);
    }
    engine::AsyncResult<> importFacebookFriends(const Session&, const std::string& token, std::optional<bool>) override {
        return record("import", {}, token);
    }

    // The factory NetworkManager takes.
    static auto factory(std::shared_ptr<FakeBackendState> state) {
        // Captures the shared pointer by value, so the state lives at least as long as the factory
        // does.
        return [state](const BackendClientConfig& config) -> std::unique_ptr<BackendClient> {
            state->lastConfig = config;
            ++state->clientsMade;
            return std::make_unique<FakeBackendClient>(state);
        };
    }

private:
    engine::AsyncResult<> record(std::string kind, std::vector<std::string> ids, std::string token) {
        // The entry starts with an unanswered result, so friend calls stay pending until the test
        // completes them; there is no automatic mode for them.
        state_->friendCalls.push_back({std::move(kind), std::move(ids), std::move(token), {}});
        return state_->friendCalls.back().result;
    }
    std::shared_ptr<FakeBackendState> state_;
};

// A NetworkManager on `node` whose clients are fakes sharing `backend`, set to a development
// server at 127.0.0.1:7350 with the key "dev-key".
inline NetworkManager& addFakeNetworkManager(engine::Node& node, const std::shared_ptr<FakeBackendState>& backend) {
    auto& network = node.add<NetworkManager>();
    network.clientFactory = FakeBackendClient::factory(backend);
    network.settings.developmentUrl = "127.0.0.1";
    network.settings.developmentPort = 7350;
    network.settings.developmentKey = "dev-key";
    // Called last, once the factory and the development settings are in place, so it cannot pick
    // up the defaults they replace.
    network.setBasicInfo();
    return network;
}

}  // namespace QuorvexUtilities::ServerLink::testing
