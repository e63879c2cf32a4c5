#pragma once
// The realtime socket over WebSocket. Its calls post to the client's I/O thread; its events are
// raised there. Destroying it drops its handlers, fails what is pending and closes the link.

#include "server_link/BackendClient.h"
#include "platform/net/TransportTimings.h"

#include <functional>
#include <memory>

namespace QuorvexUtilities::ServerLink::Transport {

class IoHub;
class SocketCore;
struct SocketEvents;

class WebSocketRealtimeSocket final : public RealtimeSocket {
public:
    WebSocketRealtimeSocket(std::shared_ptr<IoHub> hub, const TransportTimings& timings, std::function<void()> wake);
    ~WebSocketRealtimeSocket() override;
    WebSocketRealtimeSocket(const WebSocketRealtimeSocket&) = delete;
    WebSocketRealtimeSocket& operator=(const WebSocketRealtimeSocket&) = delete;

    void addNotificationHandler(const void* key, std::function<void(const Notification&)> handler) override;
    void addNotificationBatchHandler(const void* key,
                                     std::function<void(std::span<const Notification>)> handler) override;
    void addConnectedHandler(const void* key, std::function<void()> handler) override;
    void addClosedHandler(const void* key, std::function<void()> handler) override;
    void removeClosedHandler(const void* key) override;

    engine::AsyncResult<> connect(const Session& session, bool appearOnline, std::chrono::seconds timeout) override;
    [[nodiscard]] bool isConnected() const override;
    engine::AsyncResult<RpcAnswer> rpc(const std::string& id, const std::string& payload) override;
    void close() override;

private:
    std::shared_ptr<IoHub> hub_;
    std::function<void()> wake_;
    std::shared_ptr<SocketEvents> events_;
    std::shared_ptr<SocketCore> core_;
};

}  // namespace QuorvexUtilities::ServerLink::Transport
