#include "NetworkManager.h"

#include "server_link/ConnectionHandler.h"

#include <stdexcept>
#include <string_view>

using QuorvexUtilities::ServerLink::ApiError;
using QuorvexUtilities::ServerLink::BackendClientConfig;
using QuorvexUtilities::ServerLink::NetworkError;

// The proxies receive this object before the members declared after proxyManager exist, so their
// constructors may store the reference but must not call through it.
NetworkManager::NetworkManager() : proxyManager(*this) {}

// Members are destroyed in reverse order, so the queue would go before the socket whose handlers
// push into it. Closing the socket here first prevents that. After onDestroy the second call finds
// null pointers and does nothing.
NetworkManager::~NetworkManager() { dropSocket(); }

void NetworkManager::awake() {
    connectedOnce = false;
    claimInstance();
    setBasicInfo();
    // The engine keeps running frames while the app is in the background: nothing to switch on.
}

void NetworkManager::onDestroy() { dropSocket(); }

// Key, port and host are chosen by the same flag so they always belong to one server. Changing
// settings.isProduction has no effect on the link until this runs again, and the new values are
// used only by the next connect.
void NetworkManager::setBasicInfo() {
    const auto& s = settings;
    usedKey = s.isProduction ? s.productionKey : s.developmentKey;
    usedPort = s.isProduction ? s.productionPort : s.developmentPort;
    usedUrl = s.isProduction ? s.productionUrl : s.developmentUrl;
}

std::string NetworkManager::serverAddress() const { return usedUrl + ":" + std::to_string(usedPort); }

bool NetworkManager::isConnected() const { return socket && socket->isConnected(); }

void NetworkManager::connect() { startRoutine(connectRoutine()); }

engine::Routine NetworkManager::connectRoutine() {
    auto& log = engine().log();
    BackendClientConfig config;
    config.scheme = settings.protocole;
    config.host = usedUrl;
    config.port = usedPort;
    config.serverKey = usedKey;
    config.connectTimeout = connectTimeout();
    config.caFile = caFile;
    config.wake = [e = &engine()] { e->wake(); };
    log.redact(usedKey);
    client = clientFactory ? clientFactory(config) : QuorvexUtilities::ServerLink::makeBackendClient(config);

    // A failure here ends connect as an unhandled error: no socket, nobody called back.
    Session authenticated = co_await client->authenticateDevice(engine().device().deviceId, true);
    log.redact(authenticated.token);
    log.redact(authenticated.refreshToken);
    session = authenticated;

    socket = client->createSocket();
    socket->addNotificationBatchHandler(this, [this](std::span<const Notification> batch) { onNotificationsReceived(batch); });
    // Only the callbacks held now hear this socket connect, and of those only the ones still held
    // then: one removed meanwhile may belong to a screen that is gone.
    socket->addConnectedHandler(this, [this, callbacks = onConnectionSuccess] {
        Enqueue([this, callbacks] { callbacks.raiseThoseStillIn(onConnectionSuccess); });
    });
    socket->addClosedHandler(this, [this] { Enqueue([this] { checkForcedDisconnect(); }); });

    RealtimeSocket* connecting = socket.get();
    try {
        co_await connecting->connect(*session, true, connectTimeout());
        connectedOnce = true;
    } catch (const std::exception& e) {
        log.error(std::string("connection failed with exception:") + e.what());
    }
    log.info(std::string("Socket connection status: ") + (isConnected() ? "True" : "False"));
}

void NetworkManager::disconnect() {
    dropSocket();
    session.reset();
}

// Can be called repeatedly, and with no socket. Entries already queued are not removed, so a
// notification received before the close can still be handled after it.
void NetworkManager::dropSocket() {
    if (socket) {
        // A socket closed on purpose must not bring up the disconnect scene.
        socket->removeClosedHandler(this);
        socket->close();
    }
    socket.reset();
    client.reset();
}

// Since disconnect clears the session, this authenticates the device again instead of reusing the
// old tokens.
void NetworkManager::reconnect() {
    disconnect();
    connect();
}

void NetworkManager::checkForcedDisconnect() {
    if (!connectedOnce) return;
    // A second disconnect screen would do nothing, yet cover the first one's question.
    if (ConnectionHandler::Instance && ConnectionHandler::Instance->isInDisconnect) return;
    if (!socket || !socket->isConnected()) engine().loadScene(disconnectSceneName, engine::LoadSceneMode::Additive);
}

void NetworkManager::onApplicationPause(bool paused) {
    if (paused) checkForcedDisconnect();
}

// The reference points into the stored session, so it must be used before any wait during which
// disconnect could reset it. The client is tested too, because onDestroy drops it without clearing
// the session.
const NetworkManager::Session& NetworkManager::requireSession() const {
    if (!client || !session) throw NetworkError("not connected to the game backend");
    return *session;
}

// An ApiError with message "taken", status 409 and code 6 reads "ApiError: taken (HTTP 409, code
// 6)".
std::string NetworkManager::fullErrorText(const std::exception& error) {
    if (auto* api = dynamic_cast<const ApiError*>(&error))
        return "ApiError: " + api->message + " (HTTP " + std::to_string(api->httpStatus) + ", code " +
               std::to_string(api->code) + ")";
    if (dynamic_cast<const NetworkError*>(&error)) return std::string("NetworkError: ") + error.what();
    return std::string("Error: ") + error.what();
}

void NetworkManager::rpc(const std::string& id, PayloadCallback success, Callback failure, const std::string& payload) {
    RefusalCallback refused;
    // An empty failure must leave refused empty: a wrapper around it would pass the null test in
    // rpcRoutine and then throw when called.
    if (failure) refused = [failure = std::move(failure)](const ApiError&) { failure(); };
    startRoutine(rpcRoutine(id, std::move(success), std::move(refused), payload));
}

void NetworkManager::rpcWithRefusal(const std::string& id, PayloadCallback success, RefusalCallback refused,
                                    const std::string& payload) {
    startRoutine(rpcRoutine(id, std::move(success), std::move(refused), payload));
}

// The parameters are taken by value because the routine outlives the call that started it. Only an
// ApiError counts as a refusal; other errors, a missing session included, leave the routine
// without calling failure.
engine::Routine NetworkManager::rpcRoutine(std::string id, PayloadCallback success, RefusalCallback failure,
                                           std::string payload) {
    const Session& current = requireSession();
    std::optional<ApiError> refusal;
    try {
        auto answer = co_await client->rpc(current, id, payload);
        if (success) success(answer.payload);
    } catch (const ApiError& e) {
        engine().log().error("NetworkManager.RpcCall exception at call: " + id + " " + fullErrorText(e));
        // Copied so that the callback can run after the catch block has ended.
        refusal = e;
    }
    if (refusal && failure) failure(*refusal);
}

// Uses the socket, not the client, and throws straight to the caller when there is none.
void NetworkManager::command(const std::string& id, const std::string& payload) {
    if (!socket) throw NetworkError("no realtime socket to send " + id);
    (void)socket->rpc(id, payload);  // nobody looks at the answer
}

void NetworkManager::addFriend(const std::string& id, Callback success, Callback failure) {
    startRoutine(friendRoutine(true, id, std::move(success), std::move(failure)));
}

void NetworkManager::removeFriend(const std::string& id, Callback success, Callback failure) {
    startRoutine(friendRoutine(false, id, std::move(success), std::move(failure)));
}

engine::Routine NetworkManager::friendRoutine(bool add, std::string id, Callback success, Callback failure) {
    const Session& current = requireSession();
    const std::vector<std::string> ids{id};
    bool failed = false;
    try {
        if (add) co_await client->addFriends(current, ids);
        else co_await client->deleteFriends(current, ids);
    } catch (const ApiError& e) {
        engine().log().error(std::string(add ? "AddFriend exception:" : "RemoveFriend exception:") + fullErrorText(e));
        failed = true;
    }
    if (failed) {
        if (failure) failure();
    } else if (success) {
        success();
    }
}

engine::AsyncResult<> NetworkManager::facebookLogin(const std::string& token, Callback callback, Callback failure) {
    engine::AsyncResult<> done;
    startRoutine(facebookLoginRoutine(token, std::move(callback), std::move(failure), done));
    return done;
}

// HTTP 409 runs callback, while a 401 runs failure; both complete the result, so a waiter learns
// only that the attempt ended. Other errors, including a missing session, fail the result and call
// neither callback.
engine::Routine NetworkManager::facebookLoginRoutine(std::string token, Callback callback, Callback failure,
                                                     engine::AsyncResult<> done) {
    enum class Outcome { Linked, Refused, Broken } outcome = Outcome::Linked;
    std::exception_ptr broken;
    try {
        const Session& current = requireSession();
        co_await client->linkFacebook(current, token, true);
    } catch (const ApiError& e) {
        // Already linked to this account counts as linked.
        outcome = e.httpStatus == 409 ? Outcome::Linked : Outcome::Refused;
    } catch (...) {
        outcome = Outcome::Broken;
        // The exception is current only inside this block, so it is kept for delivery after the
        // switch.
        broken = std::current_exception();
    }
    switch (outcome) {
        case Outcome::Linked:
            if (callback) callback();
            done.complete({});
            break;
        case Outcome::Refused:
            if (failure) failure();
            done.complete({});
            break;
        case Outcome::Broken: done.fail(broken); break;
    }
}

void NetworkManager::importFriends(const std::string& token, Callback success, Callback failure) {
    startRoutine(importFriendsRoutine(token, std::move(success), std::move(failure)));
}

engine::Routine NetworkManager::importFriendsRoutine(std::string token, Callback success, Callback failure) {
    auto& log = engine().log();
    // Starts as failed, so only a finished import reports success. A missing session therefore
    // also reaches the failure callback, unlike in rpcRoutine.
    bool failed = true;
    try {
        const Session& current = requireSession();
        co_await client->importFacebookFriends(current, token, std::nullopt);
        failed = false;
    } catch (const ApiError& e) {
        log.info("Import friends API exception response:" + fullErrorText(e));
    } catch (const std::exception& e) {
        log.info("Import friends general exception:" + fullErrorText(e));
    }
    const Callback& outcome = failed ? failure : success;
    if (outcome) outcome();
}

namespace {
// A notification's log line, written once into a string of its final size.
std::string cyanLine(std::string_view label, std::string_view text) {
    constexpr std::string_view open = "<color=cyan> ", close = "</color>";
    std::string line;
    // For the label "Notification Subject: " and a text of 6 characters this reserves 13 + 22 + 6
    // + 8 = 49.
    line.reserve(open.size() + label.size() + text.size() + close.size());
    line.append(open).append(label).append(text).append(close);
    return line;
}
}  // namespace

// The I/O thread only queues the notification's texts: its log lines are written by the main
// thread just before its handler runs, so they are neither held for a frame nor locked twice.
void NetworkManager::onNotificationReceived(const Notification& notification) {
    if (_executionQueue.push(notification)) engine().wake();
}

void NetworkManager::onNotificationsReceived(std::span<const Notification> notifications) {
    if (_executionQueue.push(notifications)) engine().wake();
}

std::string NetworkManager::loggedText(std::string_view text) { return engine().log().excerpt(text, loggedTextLimit); }

engine::Routine NetworkManager::notificationRoutine(const std::string& subject, const std::string& content) {
    auto& log = engine().log();
    log.info(cyanLine("Notification Subject: ", loggedText(subject)));
    log.info(cyanLine("Notification Raw Content: ", loggedText(content)));
    proxyManager.onNotificationReceived(subject.empty() ? std::nullopt : std::optional<std::string>(subject), content);
    co_await engine::nextFrame();
}

engine::Routine NetworkManager::ActionWrapper(std::function<void()> action) {
    action();
    co_await engine::nextFrame();
}

void NetworkManager::Enqueue(engine::Routine routine) {
    // One wake per batch: a drain runs until the queue is empty.
    if (_executionQueue.push(std::move(routine))) engine().wake();
}

void NetworkManager::Enqueue(std::function<void()> action) { Enqueue(ActionWrapper(std::move(action))); }

// The result is either true or the action's exception, which goes to the waiter instead of
// escaping into the drain.
engine::AsyncResult<bool> NetworkManager::EnqueueAsync(std::function<void()> action) {
    engine::AsyncResult<bool> task([e = &engine()] { e->wake(); });
    Enqueue([action = std::move(action), task] {
        try {
            action();
            task.complete(true);
        } catch (...) {
            task.fail(std::current_exception());
        }
    });
    return task;
}

std::size_t NetworkManager::queuedEntries() { return _executionQueue.size(); }

void NetworkManager::update(float /*deltaTime*/) { drainQueue(); }

void NetworkManager::drainQueue() {
    // The queue's lock is held only to take the entries waiting, never while one runs: a handler
    // may then close the socket (which waits for the I/O thread) without waiting on a thread that
    // waits on us. Taking them a batch at a time keeps the I/O thread from meeting a held lock.
    std::size_t ran = 0;
    while (ran < entriesPerFrame && _executionQueue.take(draining_, entriesPerFrame - ran)) {
        ran += draining_.count;
        for (std::size_t i = 0; i < draining_.count; ++i) {
            auto& entry = draining_.entries[i];
            if (entry.notification) startRoutine(notificationRoutine(entry.subject, entry.content));
            else startRoutine(std::move(entry.routine));
        }
    }
    // What is left waits for the next frame, which must then come without waiting for a wake.
    if (ran == entriesPerFrame && _executionQueue.size() > 0) engine().wake();
}
