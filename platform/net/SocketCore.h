#pragma once
// The I/O-thread side of a realtime socket: one connection at a time (a socket may connect again
// after a close), its read loop, a write queue, RPCs waiting for their answer by cid, the
// keep-alive and the events. Every member but isConnected/markDisconnected runs on the I/O thread.
//
// Events: connected once per successful connect; closed once per connection that was open,
// however it ended (server, network, close(), the client's end). A connect that fails raises none.

#include "engine/AsyncResult.h"
#include "server_link/BackendClient.h"
#include "platform/net/IoHub.h"
#include "platform/net/SocketEnvelope.h"
#include "platform/net/SocketEvents.h"
#include "platform/net/TransportTimings.h"

#include <utility>  // before Asio: its awaitable.hpp uses std::exchange unincluded

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvexUtilities::ServerLink::Transport {

class WsLink;

class SocketCore final : public Abortable, public std::enable_shared_from_this<SocketCore> {
public:
    SocketCore(std::shared_ptr<IoHub> hub, const TransportTimings& timings, std::shared_ptr<SocketEvents> events);

    // `target` is the upgrade's path and query (it holds the token).
    void connect(std::string target, std::chrono::seconds timeout, engine::AsyncResult<> result);
    void rpc(const std::string& id, const std::string& payload, engine::AsyncResult<RpcAnswer> result);
    void close();
    // The socket object is gone: its pending results fail now, then the link closes gracefully.
    void dispose();
    void abort(std::exception_ptr reason) override;

    // Any thread.
    [[nodiscard]] bool isConnected() const { return connected_.load(); }
    void markDisconnected() { connected_.store(false); }

private:
    enum class State { Idle, Connecting, Open, Closing, Closed };
    struct PendingRpc {
        engine::AsyncResult<RpcAnswer> result;
        std::unique_ptr<boost::asio::steady_timer> timer;
    };

    bool refuseWhenEnded(const std::function<void(std::exception_ptr)>& fail);
    // The coroutines hold the core through `self` from the moment they are made.
    static boost::asio::awaitable<void> run(std::shared_ptr<SocketCore> self, unsigned generation,
                                            std::shared_ptr<WsLink> link, std::string target);
    static void readFrames(const std::shared_ptr<SocketCore>& self, unsigned generation,
                           const std::shared_ptr<WsLink>& link);
    static boost::asio::awaitable<void> writeQueued(std::shared_ptr<SocketCore> self, unsigned generation,
                                                    std::shared_ptr<WsLink> link);
    static boost::asio::awaitable<void> closeLink(std::shared_ptr<SocketCore> self, unsigned generation,
                                                  std::shared_ptr<WsLink> link);
    void failConnect(std::exception_ptr error);
    void endConnection(const std::exception_ptr& reason);
    void dropLink();
    void onFrame(std::string_view frame);
    // Raises the notifications read since the last delivery, in one event.
    void deliverNotifications();
    void send(std::string text);
    void scheduleKeepAlive(unsigned generation);
    void failRpc(const std::string& cid, std::exception_ptr error);
    void failAllRpcs(const std::exception_ptr& error);
    std::string nextCid() { return std::to_string(++lastCid_); }

    std::shared_ptr<IoHub> hub_;
    TransportTimings timings_;
    std::shared_ptr<SocketEvents> events_;
    std::atomic<bool> connected_{false};

    State state_ = State::Idle;
    unsigned generation_ = 0;  // one per connect; work of an older connection stops when it sees a newer one
    bool tracked_ = false;
    std::shared_ptr<WsLink> link_;
    std::optional<engine::AsyncResult<>> connecting_;
    boost::asio::steady_timer connectTimer_;
    boost::asio::steady_timer keepAliveTimer_;
    boost::asio::steady_timer closeTimer_;
    std::map<std::string, PendingRpc> rpcs_;
    std::deque<std::string> outbox_;
    bool writing_ = false;
    std::uint64_t lastCid_ = 0;
    EnvelopeReader reader_;
    Envelope envelope_;  // the last frame's answer or error, kept so that the next one reuses its storage
    // Notifications read and not yet delivered: [0, batched_). They go out when the socket has no
    // more frames for now, before an RPC's answer or the end, or when this many have gathered.
    static constexpr std::size_t kMaxBatch = 1024;
    std::vector<Notification> batch_;
    std::size_t batched_ = 0;
};

}  // namespace QuorvexUtilities::ServerLink::Transport
