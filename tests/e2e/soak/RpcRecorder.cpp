/*
 * Wraps the real backend client and its sockets so that each RPC is noted in an RpcRecorder before
 * it is passed on. The factory yields a RecordedClient, whose createSocket yields a
 * RecordedSocket, so RPCs over HTTP and over the socket land in the same list. Each entry combines
 * the id with the press state the main thread last set. The wrappers and the factory hold the
 * recorder by reference or pointer, so it must outlive them all.
 */
#include "RpcRecorder.h"

#include <chrono>

namespace soak {

namespace {

using QuorvexUtilities::ServerLink::BackendClient;
using QuorvexUtilities::ServerLink::BackendClientConfig;
using QuorvexUtilities::ServerLink::Notification;
using QuorvexUtilities::ServerLink::RealtimeSocket;
using QuorvexUtilities::ServerLink::RpcAnswer;
using QuorvexUtilities::ServerLink::Session;

class RecordedSocket final : public RealtimeSocket {
public:
    RecordedSocket(std::unique_ptr<RealtimeSocket> inner, RpcRecorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}

    void addNotificationHandler(const void* key, std::function<void(const Notification&)> handler) override {
        // The time is noted before the handler runs, so a handler that asks for lastNotification()
        // already sees this one. With several handlers registered, each notes the same
        // notification again, which only moves the time on slightly.
        inner_->addNotificationHandler(key, [this, handler = std::move(handler)](const Notification& n) {
            recorder_.noteNotification();
            handler(n);
        });
    }
    void addConnectedHandler(const void* key, std::function<void()> handler) override {
        inner_->addConnectedHandler(key, std::move(handler));
    }
    void addClosedHandler(const void* key, std::function<void()> handler) override {
        inner_->addClosedHandler(key, std::move(handler));
    }
    void removeClosedHandler(const void* key) override { inner_->removeClosedHandler(key); }
    engine::AsyncResult<> connect(const Session& session, bool appearOnline, std::chrono::seconds timeout) override {
        return inner_->connect(session, appearOnline, timeout);
    }
    [[nodiscard]] bool isConnected() const override { return inner_->isConnected(); }
    engine::AsyncResult<RpcAnswer> rpc(const std::string& id, const std::string& payload) override {
        // Noted before sending, so an RPC that fails or never gets an answer is listed too.
        recorder_.note(id, true);
        return inner_->rpc(id, payload);
    }
    void close() override { inner_->close(); }

private:
    std::unique_ptr<RealtimeSocket> inner_;
    RpcRecorder& recorder_;
};

class RecordedClient final : public BackendClient {
public:
    RecordedClient(std::unique_ptr<BackendClient> inner, RpcRecorder& recorder)
        : inner_(std::move(inner)), recorder_(recorder) {}

    // Only rpc() is noted. Signing in and the friend and Facebook calls pass straight through and
    // do not appear in sent().
    engine::AsyncResult<Session> authenticateDevice(const std::string& deviceId, bool create) override {
        return inner_->authenticateDevice(deviceId, create);
    }
    std::unique_ptr<RealtimeSocket> createSocket() override {
        return std::make_unique<RecordedSocket>(inner_->createSocket(), recorder_);
    }
    engine::AsyncResult<RpcAnswer> rpc(const Session& session, const std::string& id,
                                       const std::string& payload) override {
        recorder_.note(id, false);
        return inner_->rpc(session, id, payload);
    }
    engine::AsyncResult<> addFriends(const Session& session, const std::vector<std::string>& ids) override {
        return inner_->addFriends(session, ids);
    }
    engine::AsyncResult<> deleteFriends(const Session& session, const std::vector<std::string>& ids) override {
        return inner_->deleteFriends(session, ids);
    }
    engine::AsyncResult<> linkFacebook(const Session& session, const std::string& token, bool importFriends) override {
        return inner_->linkFacebook(session, token, importFriends);
    }
    engine::AsyncResult<> importFacebookFriends(const Session& session, const std::string& token,
                                                std::optional<bool> reset) override {
        return inner_->importFacebookFriends(session, token, reset);
    }

private:
    std::unique_ptr<BackendClient> inner_;
    RpcRecorder& recorder_;
};

}  // namespace

double wallSeconds() {
    // Wall time since the epoch, which can be compared between processes but can jump when the
    // system clock is set.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void RpcRecorder::note(const std::string& id, bool overSocket) {
    std::lock_guard lock(mutex_);
    // The values follow the field order of SentRpc; the last three are all bool, so a swap would
    // compile unnoticed. With press 5 in force, an RPC sent inside the click gets press 5 and
    // direct true, and one sent later by a timer gets press 5 and direct false.
    sent_.push_back({wallSeconds(), id, press_, pressing_, covered_, overSocket});
}

void RpcRecorder::noteNotification() { lastNotification_ = wallSeconds(); }

std::vector<SentRpc> RpcRecorder::sent() const {
    // Returns a copy made under the lock, so the caller can walk it while other threads go on
    // sending.
    std::lock_guard lock(mutex_);
    return sent_;
}

std::function<std::unique_ptr<BackendClient>(const BackendClientConfig&)> RpcRecorder::factory() {
    return [this](const BackendClientConfig& config) -> std::unique_ptr<BackendClient> {
        return std::make_unique<RecordedClient>(QuorvexUtilities::ServerLink::makeBackendClient(config), *this);
    };
}

}  // namespace soak
