#pragma once
// Private to server/net/*.cpp: the Beast side of NetServer.

#include "server/net/NetServer.h"
#include "server/net/NetThreads.h"
#include "server/net/detail/TaskBox.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <functional>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>
#include <utility>

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// An HTTP connection or a socket, closable at shutdown.
// Every method but home() runs on its home context's thread.
class Connection {
public:
    virtual ~Connection() = default;
    [[nodiscard]] virtual boost::asio::io_context& home() = 0;
    virtual void shutdownNow() = 0;
    // Waiting for a request with nothing of it received: the first to go when descriptors run out.
    [[nodiscard]] virtual bool idle() const { return false; }
};

// One accepted connection's place under the caps and on its network thread (its lane), given
// back when its last holder goes; an upgrade hands it from the HTTP session to the socket. It
// goes on whichever thread its holder goes, so the counts it keeps are behind a lock.
class ConnectionSlot {
public:
    ConnectionSlot(std::shared_ptr<NetServer::Impl> server, std::string origin, std::size_t lane);
    ConnectionSlot(ConnectionSlot&& other) noexcept = default;
    ConnectionSlot& operator=(ConnectionSlot&&) = delete;
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;
    ~ConnectionSlot();

    [[nodiscard]] const std::string& origin() const { return origin_; }
    [[nodiscard]] std::size_t lane() const { return lane_; }
    [[nodiscard]] bool boundTo(const std::string& userId) const { return !userId_.empty() && userId_ == userId; }
    // The lane that every connection of `userId` lives on: the one of the user's first
    // connection still open, else this one, which becomes it. Held until the slot goes.
    std::size_t bindUser(const std::string& userId);
    // The connection now lives on `lane`.
    void moveTo(std::size_t lane);

private:
    void unbindUser();

    std::shared_ptr<NetServer::Impl> server_;
    std::string origin_;
    std::size_t lane_;
    std::string userId_;  // empty: not known yet
};

// The acceptor, its back-off and the caps' decisions run on the game loop; the connections run
// on their home contexts (the game loop's own when there are no network threads).
struct NetServer::Impl : std::enable_shared_from_this<NetServer::Impl> {
    Impl(EventLoop& loop, NetThreads& threads, ServerLog& log, const HttpRoutes& routes, NetLimits limits);

    // A network thread's side of the hand-over to the game loop.
    struct Lane {
        Lane(boost::asio::io_context& loop, ServerLog& log) : inbox(loop, log, "a handler failed, serving on: ") {}
        // What the thread hands the loop, in order; the thread wakes the loop once a turn at most.
        TaskBox inbox;
        std::atomic<std::size_t> connections{0};
    };
    struct Home {
        std::size_t lane;
        std::size_t holders;  // open connections bound to the user
    };

    // A new connection goes to the thread with the fewest; once its user is known, it follows
    // the user's first connection (see ConnectionSlot::bindUser), so a client's socket frame and
    // its next HTTP request are read on one thread and reach the loop in the order they came.
    [[nodiscard]] std::size_t leastLoaded() const;
    // lanes.size() stands for the game loop's own context (no network threads).
    boost::asio::io_context& contextOf(std::size_t lane);
    [[nodiscard]] std::size_t laneOf(const boost::asio::io_context& home) const;
    [[nodiscard]] bool onGameLoop(boost::asio::io_context& home) const { return &home == &gameIo; }
    // Runs `task` on the game loop: at once when the caller is on it, else handed over in
    // order. Called on `home`'s thread.
    template <typename Task>
    void onGame(boost::asio::io_context& home, Task&& task) {
        if (onGameLoop(home)) {
            task();
            return;
        }
        Lane& lane = *lanes[laneOf(home)];
        if (!lane.inbox.push(std::forward<Task>(task))) return;
        // The thread's other ready handlers may have frames too: the loop is woken after them.
        boost::asio::post(home, [self = shared_from_this(), &lane]() mutable { lane.inbox.wake(std::move(self)); });
    }
    // Moves a connection with nothing in flight to `lane`: `start` gets its socket there.
    // Nothing of `socket` is left but a closed socket.
    template <typename Start>
    void moveConnection(tcp::socket& socket, std::size_t lane, Start&& start) {
        boost::system::error_code ec;
        const auto protocol = socket.local_endpoint(ec).protocol();
        if (ec) return;  // gone already
        const auto descriptor = socket.release(ec);
        if (ec) return;
        tcp::socket moved(contextOf(lane));
        moved.assign(protocol, descriptor, ec);
        if (ec) {
            socket.assign(protocol, descriptor, ec);  // to be closed with it
            return;
        }
        boost::asio::post(contextOf(lane), [self = shared_from_this(), moved = std::move(moved),
                                            start = std::forward<Start>(start)]() mutable {
            if (!self->stopping) start(std::move(moved));
        });
    }

    // Game loop: wakes the box's thread once the loop's ready handlers have run.
    void wakeAfterTurn(TaskBox& box);

    void accept();
    void admit(tcp::socket socket);
    // Out of descriptors: frees the idle ones and tries again later instead of at once.
    void backOff(const boost::system::error_code& ec);
    void refuse(const std::string& origin, const char* cap);
    // Any thread.
    std::uint64_t track(std::weak_ptr<Connection> connection);
    void untrack(std::uint64_t id);
    std::vector<std::shared_ptr<Connection>> openNow();
    // Each idle connection is closed on its own thread; the log says how many after.
    void shedIdle();

    EventLoop& loop;
    boost::asio::io_context& gameIo;
    NetThreads& threads;
    ServerLog& log;
    const HttpRoutes& routes;
    NetLimits limits;
    std::map<std::string, SocketEndpoint*, std::less<>> socketEndpoints;
    // Network threads: the user an Authorization header names; set before the connections it is for.
    std::function<std::optional<std::string>(std::string_view authorization)> userOf;
    std::vector<std::unique_ptr<Lane>> lanes;  // one a network thread, in their order
    std::mutex homesMutex;
    std::unordered_map<std::string, Home> homes;
    // On the loop's context; gone with the NetServer, while connections may keep this longer.
    std::optional<tcp::acceptor> acceptor;
    std::optional<boost::asio::steady_timer> retry;
    std::chrono::milliseconds backoff{0};
    std::chrono::steady_clock::time_point lastExhausted;
    std::size_t refusedSinceLog = 0;
    std::chrono::steady_clock::time_point lastRefusalLog;
    std::atomic<bool> stopping{false};
    std::mutex connectionsMutex;
    std::uint64_t nextId = 1;
    std::unordered_map<std::uint64_t, std::weak_ptr<Connection>> connections;
    std::mutex capsMutex;
    std::size_t admitted = 0;
    std::unordered_map<std::string, std::size_t> perOrigin;
    std::vector<TaskBox*> toWake;  // the game loop's
};

std::string describe(const tcp::endpoint& endpoint);
// The address as the per-address caps and limits count it: an IPv6 address by its /64, since
// one holder usually has the whole prefix, and all of 127.0.0.0/8 as one; any other IPv4
// address stands alone.
std::string originOf(const boost::asio::ip::address& address);
// A request read on the thread a connection moved from, for the loop.
struct ReadRequest {
    HttpRequest parsed;
    bool keepAlive = false;
};
// `received`: bytes of the connection read already and `pending` the request read, when the
// connection moved from another thread.
void startHttpSession(const std::shared_ptr<NetServer::Impl>& server, tcp::socket socket, ConnectionSlot slot,
                      std::string received = {}, std::optional<ReadRequest> pending = std::nullopt);
void startSocketSession(const std::shared_ptr<NetServer::Impl>& server, beast::tcp_stream stream,
                        http::request<http::string_body> upgrade, SocketEndpoint& endpoint, SocketPeer peer,
                        ConnectionSlot slot);

}  // namespace server
