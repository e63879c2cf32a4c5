#include "platform/net/WebSocketRealtimeSocket.h"

#include "protocol/encoding/Percent.h"
#include "platform/net/IoHub.h"
#include "platform/net/SocketCore.h"
#include "platform/net/SocketEvents.h"

namespace QuorvexUtilities::ServerLink::Transport {

using QuorvexUtilities::ServerLink::encoding::percentEncode;

namespace {
template <typename T>
void failClosedClient(const engine::AsyncResult<T>& result) {
    result.fail(std::make_exception_ptr(NetworkError("the backend client was closed")));
}
}  // namespace

// Members are built in declaration order: core_ comes last because it takes hub_ and events_, and
// the hub parameter has been moved from by then.
WebSocketRealtimeSocket::WebSocketRealtimeSocket(std::shared_ptr<IoHub> hub, const TransportTimings& timings,
                                                 std::function<void()> wake)
    : hub_(std::move(hub)),
      wake_(std::move(wake)),
      events_(std::make_shared<SocketEvents>()),
      core_(std::make_shared<SocketCore>(hub_, timings, events_)) {}

WebSocketRealtimeSocket::~WebSocketRealtimeSocket() {
    // Handlers go first, so nothing raised by the later dispose finds one belonging to an owner
    // that may be gone.
    events_->clear();
    core_->markDisconnected();
    hub_->post([core = core_] { core->dispose(); });
}

void WebSocketRealtimeSocket::addNotificationHandler(const void* key,
                                                     std::function<void(const Notification&)> handler) {
    if (!handler) return;
    events_->notifications.add(key, [handler = std::move(handler)](std::span<const Notification> batch) {
        for (const auto& notification : batch) {
            try {
                handler(notification);
            } catch (...) {
                // One notification's failure does not cost this handler the rest of the batch.
            }
        }
    });
}

void WebSocketRealtimeSocket::addNotificationBatchHandler(const void* key,
                                                          std::function<void(std::span<const Notification>)> handler) {
    events_->notifications.add(key, std::move(handler));
}

void WebSocketRealtimeSocket::addConnectedHandler(const void* key, std::function<void()> handler) {
    events_->connected.add(key, std::move(handler));
}

void WebSocketRealtimeSocket::addClosedHandler(const void* key, std::function<void()> handler) {
    events_->closed.add(key, std::move(handler));
}

void WebSocketRealtimeSocket::removeClosedHandler(const void* key) { events_->closed.remove(key); }

engine::AsyncResult<> WebSocketRealtimeSocket::connect(const Session& session, bool appearOnline,
                                                       std::chrono::seconds timeout) {
    engine::AsyncResult<> result(wake_);
    // The token is percent-encoded so that a '&' or '+' in it cannot end or change the query
    // value.
    std::string target = "/ws?lang=en&status=" + std::string(appearOnline ? "true" : "false") +
                         "&token=" + percentEncode(session.token);
    if (!hub_->post([core = core_, target = std::move(target), timeout, result] { core->connect(target, timeout, result); }))
        failClosedClient(result);
    return result;
}

bool WebSocketRealtimeSocket::isConnected() const { return core_->isConnected(); }

engine::AsyncResult<RpcAnswer> WebSocketRealtimeSocket::rpc(const std::string& id, const std::string& payload) {
    engine::AsyncResult<RpcAnswer> result(wake_);
    if (!hub_->post([core = core_, id, payload, result] { core->rpc(id, payload, result); })) failClosedClient(result);
    return result;
}

void WebSocketRealtimeSocket::close() {
    // Marked here rather than in the posted call, so the caller need not wait for the I/O thread.
    core_->markDisconnected();
    hub_->post([core = core_] { core->close(); });
}

}  // namespace QuorvexUtilities::ServerLink::Transport
