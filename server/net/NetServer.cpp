/*
 * Accepts connections on the game loop, refuses those over the caps and spreads the rest over the
 * lanes, one per network thread. accept() re-arms itself and passes each socket to admit(), which
 * counts it in a ConnectionSlot and starts its HTTP session on the chosen thread; the slot's
 * destructor gives the counts back. When descriptors run out, backOff() sheds idle connections and
 * waits before accepting again. The accept and retry handlers keep Impl alive by shared pointer
 * and go no further once `stopping` is set.
 */
#include "server/net/NetServer.h"

#include "server/core/detail/EventLoopImpl.h"
#include "server/net/detail/NetImpl.h"
#include "server/net/detail/NetThreadsImpl.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace server {

std::string describe(const tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

std::string originOf(const boost::asio::ip::address& address) {
    const auto v6 = address.is_v6() ? address.to_v6() : boost::asio::ip::address_v6();
    if (address.is_v4() || v6.is_v4_mapped()) {
        const auto v4 = address.is_v4() ? address.to_v4() : boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6);
        // Whoever runs on this machine has every loopback address at hand.
        if (v4.is_loopback()) return "127.0.0.0/8";
        return v4.to_string();
    }
    auto bytes = v6.to_bytes();
    // Keeps the first 64 bits: 2001:db8:1:2:3:4:5:6 counts as 2001:db8:1:2::/64.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

ConnectionSlot::ConnectionSlot(std::shared_ptr<NetServer::Impl> server, std::string origin, std::size_t lane)
    : server_(std::move(server)), origin_(std::move(origin)), lane_(lane) {
    if (lane_ < server_->lanes.size()) ++server_->lanes[lane_]->connections;
    const std::lock_guard lock(server_->capsMutex);
    ++server_->admitted;
    ++server_->perOrigin[origin_];
}

ConnectionSlot::~ConnectionSlot() {
    // A slot emptied by a move holds no counts to give back.
    if (!server_) return;
    unbindUser();
    if (lane_ < server_->lanes.size()) --server_->lanes[lane_]->connections;
    const std::lock_guard lock(server_->capsMutex);
    --server_->admitted;
    const auto count = server_->perOrigin.find(origin_);
    // Erased at zero, so the map holds only origins connected now.
    if (count != server_->perOrigin.end() && --count->second == 0) server_->perOrigin.erase(count);
}

// The first slot bound to a user fixes that user's lane, and later ones are told it: with the
// first on lane 2, a second connection on lane 0 gets 2. The slot itself changes lanes only
// through moveTo().
std::size_t ConnectionSlot::bindUser(const std::string& userId) {
    if (boundTo(userId)) {
        const std::lock_guard lock(server_->homesMutex);
        return server_->homes.at(userId).lane;  // held by this slot: it cannot go meanwhile
    }
    unbindUser();
    userId_ = userId;
    const std::lock_guard lock(server_->homesMutex);
    auto [home, first] = server_->homes.try_emplace(userId, NetServer::Impl::Home{lane_, 0});
    ++home->second.holders;
    return home->second.lane;
}

void ConnectionSlot::unbindUser() {
    if (userId_.empty()) return;
    const std::lock_guard lock(server_->homesMutex);
    const auto home = server_->homes.find(userId_);
    if (home != server_->homes.end() && --home->second.holders == 0) server_->homes.erase(home);
    userId_.clear();
}

// Shifts only the counts that leastLoaded() compares; the socket is not touched here.
void ConnectionSlot::moveTo(std::size_t lane) {
    auto& lanes = server_->lanes;
    if (lane == lane_ || lane >= lanes.size() || lane_ >= lanes.size()) return;
    --lanes[lane_]->connections;
    ++lanes[lane]->connections;
    lane_ = lane;
}

NetServer::Impl::Impl(EventLoop& loop_, NetThreads& threads_, ServerLog& log_, const HttpRoutes& routes_,
                      NetLimits limits_)
    : loop(loop_),
      gameIo(loop_.impl().io),
      threads(threads_),
      log(log_),
      routes(routes_),
      limits(limits_),
      acceptor(std::in_place, gameIo),
      retry(std::in_place, gameIo) {
    // Lane i pairs with thread i, as contextOf() expects. Without threads there are no lanes, and
    // leastLoaded() gives 0, which contextOf() maps to the game loop.
    for (std::size_t i = 0; i < threads.count(); ++i) lanes.push_back(std::make_unique<Lane>(gameIo, log));
}

std::size_t NetServer::Impl::leastLoaded() const {
    std::size_t best = lanes.size();
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        if (best == lanes.size() || lanes[i]->connections.load() < lanes[best]->connections.load()) best = i;
    }
    return best;
}

boost::asio::io_context& NetServer::Impl::contextOf(std::size_t lane) {
    return lane < lanes.size() ? threads.impl().threads[lane]->io : gameIo;
}

std::size_t NetServer::Impl::laneOf(const boost::asio::io_context& home) const {
    return threads.impl().indexOf(home);
}

// Wakes the boxes filled in one turn together. toWake has no lock and belongs to the loop's
// thread, so a caller elsewhere wakes its box directly.
void NetServer::Impl::wakeAfterTurn(TaskBox& box) {
    if (!gameIo.get_executor().running_in_this_thread()) return box.wake();
    toWake.push_back(&box);
    if (toWake.size() > 1) return;
    // Posted from the loop's own thread, this costs no system call; it runs after what is ready.
    boost::asio::post(gameIo, [self = shared_from_this()] {
        std::vector<TaskBox*> boxes;
        // Swapped out first, so a box added during the wakes finds toWake empty and posts a new
        // handler.
        boxes.swap(self->toWake);
        for (TaskBox* each : boxes) each->wake();
    });
}

namespace {

bool outOfDescriptors(const boost::system::error_code& ec) {
    return ec == boost::asio::error::no_descriptors || ec == boost::asio::error::no_buffer_space ||
           ec == boost::asio::error::no_memory ||
           (ec.category() == boost::system::system_category() && ec.value() == ENFILE);
}

constexpr auto kFirstBackoff = std::chrono::milliseconds(10);
constexpr auto kLongestBackoff = std::chrono::milliseconds(1000);
// Exhaustion again within this time keeps doubling the wait instead of starting over.
constexpr auto kCalmAfter = std::chrono::seconds(5);
constexpr auto kRefusalLogEvery = std::chrono::seconds(1);
constexpr int kAcceptsPerTurn = 64;

}  // namespace

void NetServer::Impl::accept() {
    acceptor->async_accept([self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
        // Comes before any use of `acceptor`, which the destructor empties after setting
        // `stopping`.
        if (self->stopping || ec == boost::asio::error::operation_aborted) return;
        // Each wait for the next connection costs a turn of the loop, which is long when the
        // loop is full: what is waiting already is taken at once, up to a bound.
        if (!ec) self->admit(std::move(socket));
        // Starts at 1 for the socket the wait brought, so a turn takes at most 64. The acceptor is
        // non-blocking, so an empty queue ends the loop with would_block.
        for (int taken = 1; !ec && taken < kAcceptsPerTurn; ++taken) {
            tcp::socket next = self->acceptor->accept(self->gameIo, ec);
            if (!ec) self->admit(std::move(next));
        }
        if (ec == boost::asio::error::would_block || ec == boost::asio::error::try_again) ec.clear();
        if (outOfDescriptors(ec)) return self->backOff(ec);
        if (ec) self->log.line("accept failed: " + ec.message());
        self->accept();
    });
}

void NetServer::Impl::admit(tcp::socket socket) {
    boost::system::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return;  // gone already
    std::string origin = originOf(remote.address());
    {
        // Released before the slot is built, whose constructor locks capsMutex itself. Admissions
        // all run on the loop, so none slips in between this check and that count.
        const std::lock_guard lock(capsMutex);
        if (admitted >= limits.maxConnections) return refuse(origin, "total");
        const auto count = perOrigin.find(origin);
        if (count != perOrigin.end() && count->second >= limits.maxConnectionsPerAddress) {
            return refuse(origin, "per-address");
        }
    }
    // Small frames go out at once rather than waiting for the peer's acknowledgement.
    socket.set_option(tcp::no_delay(true), ec);
    const std::size_t lane = leastLoaded();
    auto& home = contextOf(lane);
    ConnectionSlot slot(shared_from_this(), std::move(origin), lane);
    if (onGameLoop(home)) return startHttpSession(shared_from_this(), std::move(socket), std::move(slot));
    // Accepted on the loop's context; from here on the home thread's.
    const auto descriptor = socket.release(ec);
    if (ec) return;
    tcp::socket moved(home);
    moved.assign(remote.protocol(), descriptor, ec);
    if (ec) {
        tcp::socket closer(gameIo);  // closes the descriptor as it goes
        closer.assign(remote.protocol(), descriptor, ec);
        return;
    }
    boost::asio::post(home, [self = shared_from_this(), socket = std::move(moved), slot = std::move(slot)]() mutable {
        // If the server has stopped meanwhile, the socket and the slot go with the handler.
        if (!self->stopping) startHttpSession(self, std::move(socket), std::move(slot));
    });
}

// The refused socket closes as it goes out of scope; the log says so at most once a second.
// Called with capsMutex held.
void NetServer::Impl::refuse(const std::string& origin, const char* cap) {
    ++refusedSinceLog;
    const auto now = std::chrono::steady_clock::now();
    // Refusals inside the second are added up: after 40 silent ones the next line says 41. The
    // number covers both caps, while the cap and origin named are the latest's.
    if (now - lastRefusalLog < kRefusalLogEvery) return;
    log.line("refused " + std::to_string(refusedSinceLog) + " connection(s) over the " + cap +
             " connection cap, the latest from " + origin);
    refusedSinceLog = 0;
    lastRefusalLog = now;
}

void NetServer::Impl::backOff(const boost::system::error_code& ec) {
    const auto now = std::chrono::steady_clock::now();
    // Waits run 10, 20, 40 up to 640 ms and then stay at 1000, until more than five seconds pass
    // between two exhaustions.
    backoff = (backoff.count() == 0 || now - lastExhausted > kCalmAfter) ? kFirstBackoff
                                                                        : std::min(backoff * 2, kLongestBackoff);
    lastExhausted = now;
    log.line("accept failed: " + ec.message() + "; accepting again in " + std::to_string(backoff.count()) + " ms");
    shedIdle();
    retry->expires_after(backoff);
    retry->async_wait([self = shared_from_this()](const boost::system::error_code& waited) {
        // cancel() cannot call back a wait that has already expired, hence the second test.
        if (waited || self->stopping) return;
        self->accept();
    });
}

namespace {

// Counted on the connections' threads; said once the last of them has looked.
struct ShedCount {
    explicit ShedCount(ServerLog& log_) : log(log_) {}
    // Also runs when nothing was open, and then reports 0. The log must outlive the last handler
    // holding this.
    ~ShedCount() { log.line("shed " + std::to_string(shed.load()) + " idle connection(s)"); }
    ServerLog& log;
    std::atomic<std::size_t> shed{0};
};

}  // namespace

std::vector<std::shared_ptr<Connection>> NetServer::Impl::openNow() {
    std::vector<std::shared_ptr<Connection>> open;
    const std::lock_guard lock(connectionsMutex);
    for (const auto& [id, weak] : connections) {
        // The caller drops these strong pointers after the mutex is released, which matters
        // because a session's destructor may lock it again in untrack().
        if (auto connection = weak.lock()) open.push_back(std::move(connection));
    }
    return open;
}

void NetServer::Impl::shedIdle() {
    auto count = std::make_shared<ShedCount>(log);
    for (auto& connection : openNow()) {
        // Read before the capture moves `connection` away; within one call the order of the two
        // would be unspecified.
        auto& home = connection->home();
        boost::asio::post(home, [connection = std::move(connection), count] {
            if (!connection->idle()) return;
            connection->shutdownNow();
            ++count->shed;
        });
    }
}

// Stores a weak pointer, so tracking keeps nothing alive. SocketSession takes id 0 for untracked,
// so no connection may get it.
std::uint64_t NetServer::Impl::track(std::weak_ptr<Connection> connection) {
    const std::lock_guard lock(connectionsMutex);
    const auto id = nextId++;
    connections.emplace(id, std::move(connection));
    return id;
}

void NetServer::Impl::untrack(std::uint64_t id) {
    const std::lock_guard lock(connectionsMutex);
    connections.erase(id);
}

NetServer::NetServer(EventLoop& loop, NetThreads& threads, ServerLog& log, const HttpRoutes& routes, NetLimits limits)
    : impl_(std::make_shared<Impl>(loop, threads, log, routes, limits)) {}

NetServer::~NetServer() {
    boost::system::error_code ignored;
    // Set before the acceptor and timer are emptied, since handlers still queued test it before
    // touching either.
    impl_->stopping = true;
    impl_->acceptor->close(ignored);
    impl_->retry->cancel();
    // The loop's context may go before the last connection lets go of impl_.
    impl_->acceptor.reset();
    impl_->retry.reset();
    for (auto& lane : impl_->lanes) lane->inbox.discard();
}

void NetServer::routeCallersBy(std::function<std::optional<std::string>(std::string_view authorization)> userOf) {
    impl_->userOf = std::move(userOf);
}

// Keeps a plain pointer, so the endpoint must outlive its use here. A path added twice throws and
// keeps the first endpoint.
void NetServer::addSocketEndpoint(std::string path, SocketEndpoint& endpoint) {
    if (!impl_->socketEndpoints.emplace(std::move(path), &endpoint).second) {
        throw std::logic_error("socket endpoint added twice");
    }
}

std::uint16_t NetServer::listen(const std::string& host, std::uint16_t port) {
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(host, ec);
    if (ec) throw std::runtime_error("not an IP address: " + host);
    const tcp::endpoint endpoint(address, port);
    auto& acceptor = *impl_->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec keeps the first error.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(boost::asio::socket_base::max_listen_connections, ec);
    // accept() drains the queue with synchronous calls, which would stall the loop without this.
    if (!ec) acceptor.non_blocking(true, ec);
    if (ec) {
        boost::system::error_code ignored;
        acceptor.close(ignored);
        throw std::runtime_error("cannot listen on " + describe(endpoint) + ": " + ec.message());
    }
    impl_->accept();
    return acceptor.local_endpoint().port();
}

// Returns before the connections are closed: each shutdown is posted to its home thread.
void NetServer::stop() {
    impl_->stopping = true;
    boost::system::error_code ignored;
    impl_->acceptor->close(ignored);
    impl_->retry->cancel();
    for (auto& connection : impl_->openNow()) {
        auto& home = connection->home();
        boost::asio::post(home, [connection = std::move(connection)] { connection->shutdownNow(); });
    }
}

std::size_t NetServer::openConnections() const {
    const std::lock_guard lock(impl_->connectionsMutex);
    return impl_->connections.size();
}

std::vector<std::size_t> NetServer::connectionsPerThread() const {
    std::vector<std::size_t> counts;
    for (const auto& lane : impl_->lanes) counts.push_back(lane->connections.load());
    return counts;
}

}  // namespace server
