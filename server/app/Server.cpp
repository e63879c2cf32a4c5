#include "server/app/Server.h"

#include "server/app/StopSignals.h"
#include "server/accounts/Accounts.h"
#include "server/accounts/GamesPlatform.h"
#include "server/accounts/Profiles.h"
#include "server/conference/SignalingEndpoint.h"
#include "server/module/Modules.h"
#include "server/module/RateLimits.h"
#include "server/module/ServerContext.h"
#include "server/module/SessionEnds.h"
#include "server/module/TableSeats.h"
#include "server/auth/RequestAuth.h"
#include "server/auth/SessionTokens.h"
#include "server/core/EventLoop.h"
#include "server/core/Rng.h"
#include "server/core/ServerClock.h"
#include "server/core/ServerLog.h"
#include "server/core/Timers.h"
#include "server/core/UserKeys.h"
#include "server/core/detail/EventLoopImpl.h"
#include "server/net/HttpRoutes.h"
#include "server/net/NetServer.h"
#include "server/net/NetThreads.h"
#include "server/realtime/Presence.h"
#include "server/realtime/RealtimeEndpoint.h"
#include "server/rpc/Registry.h"
#include "server/social/Friends.h"
#include "server/social/SocialNetwork.h"
#include "server/store/Database.h"
#include "server/store/Schema.h"
#include "server/store/StoreTarget.h"


namespace server {

namespace {

// A stop asked by a signal ends the process within a second however busy it is: the sockets get
// 150 ms of it for their closing handshakes, and 600 ms after the signal the process exits at
// once. Tearing down thousands of connections takes a few hundred ms of a busy core, and so does
// the kernel's closing of their sockets as the process exits.
constexpr auto kShutdownGrace = std::chrono::milliseconds(150);
constexpr auto kSignalToExit = std::chrono::milliseconds(600);
constexpr auto kShutdownPoll = std::chrono::milliseconds(10);
constexpr auto kRefreshLifetime = std::chrono::hours(24 * 30);

// Opened and brought to the latest schema before anything reads it.
struct MigratedDatabase : Database {
    explicit MigratedDatabase(const std::filesystem::path& path) : Database(path) {
        holdRole(StoreRole::Loop);
        migrate(*this);
    }
};

NetLimits limitsFor(const ServerOptions& options) {
    NetLimits limits;
    limits.socketIdle = options.socketIdle;
    limits.maxConnections = options.maxConnections;
    limits.maxConnectionsPerAddress = options.maxConnectionsPerAddress;
    return limits;
}

}  // namespace

struct Server::Impl {
    explicit Impl(ServerOptions options_)
        : options(std::move(options_)),
          log(options.log),
          netThreads(options.ioThreads.value_or(NetThreads::defaultCount()), log),
          clock(options.timeScale),
          timers(loop, clock),
          rng(options.seed),
          db(options.database),
          tokens(loadOrCreateTokenSecret(db, options.tokenSecret), clock, options.tokenLifetime, kRefreshLifetime),
          accounts(db, clock, rng),
          auth(options.serverKey, tokens, [this](const std::string& userId) { return accounts.sessionGeneration(userId); }),
          rpcs(log),
          presence(clock, log, userKeys),
          friends(db, clock),
          social(db, clock, options.standIns),
          platform(db, clock, options.standIns),
          profiles(accounts, presence),
          rateLimits(clock, options.rateLimits),
          context{options, loop,     log,      clock,  timers, rng,      db,       tokens,        auth,       rpcs,
                  routes,  presence, accounts, friends, social, platform, profiles, shutdownHooks, rateLimits, seats,
                  sessionEnds, userKeys},
          realtime(auth, presence, rpcs, log, [this](const std::string& userId) { accounts.touchLastOnline(userId); }),
          signaling(auth, clock, timers, log,
                    [this](const std::string& userId, int tableCode) { return seats.seatedAt(userId, tableCode); },
                    {options.listenTimeout, options.rateLimits.listens}),
          net(loop, netThreads, log, routes, limitsFor(options)) {
        seats.stoodUpHooks.push_back(
            [this](const std::string& userId, int tableCode) { signaling.stoodUp(userId, tableCode); });
        sessionEnds.hooks.push_back([this](const std::string& userId) { realtime.endSessions(userId); });
        sessionEnds.hooks.push_back([this](const std::string& userId) { signaling.endSessions(userId); });
        installModules(context);
        net.routeCallersBy([this](std::string_view authorization) { return auth.claimedUser(authorization); });
        net.addSocketEndpoint("/ws", realtime);
        net.addSocketEndpoint("/signaling", signaling);
        port = net.listen(options.host, options.port);
        log.line("database " + describeStoreTarget(options.database.string()) + " at schema version " +
                 std::to_string(schemaVersion(db)) + "; " + std::to_string(netThreads.count()) +
                 " network thread(s)" + (options.testHooks ? "; test hooks on" : "") +
                 (options.standIns ? "; sign-in stand-ins on" : ""));
    }

    // Nothing runs on the network threads from here on; their connections go with the members.
    ~Impl() { netThreads.join(); }

    void beginShutdown() {
        if (stopping) return;
        stopping = true;
        log.line("stopping");
        for (const auto& hook : shutdownHooks) {
            try {
                hook();
            } catch (const std::exception& error) {
                log.line(std::string("shutdown hook failed: ") + error.what());
            }
        }
        net.stop();
        shutdownDeadline = std::chrono::steady_clock::now() + kShutdownGrace;
        waitForConnections();
    }

    // Gives the sockets a moment to finish their closing handshake, then ends the loop.
    void waitForConnections() {
        // With one socket still open, this goes on polling until three seconds have passed and
        // then stops the loop anyway.
        if (net.openConnections() == 0 || std::chrono::steady_clock::now() >= shutdownDeadline) {
            loop.stop();
            return;
        }
        // Waiting by timer instead of sleeping leaves the loop free to work on the closing
        // handshakes between two looks.
        shutdownPoll = timers.afterReal(kShutdownPoll, [this] { waitForConnections(); });
    }

    ServerOptions options;
    ServerLog log;
    // Watches every member below until it is gone, the network threads' join included.
    std::unique_ptr<StopSignals> stopSignals;
    // Before the loop: handlers the loop still holds keep connections that live on these threads.
    NetThreads netThreads;
    EventLoop loop;
    ServerClock clock;
    Timers timers;
    Rng rng;
    MigratedDatabase db;
    SessionTokens tokens;
    Accounts accounts;
    RequestAuth auth;
    RpcRegistry rpcs;
    HttpRoutes routes;
    UserKeys userKeys;
    Presence presence;
    Friends friends;
    SocialNetwork social;
    GamesPlatform platform;
    Profiles profiles;
    std::vector<std::function<void()>> shutdownHooks;
    RateLimits rateLimits;
    TableSeats seats;
    SessionEnds sessionEnds;
    ServerContext context;
    RealtimeEndpoint realtime;
    SignalingEndpoint signaling;
    NetServer net;
    std::uint16_t port = 0;
    bool stopping = false;
    std::chrono::steady_clock::time_point shutdownDeadline;
    Timer shutdownPoll;
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Server::~Server() = default;

std::uint16_t Server::port() const { return impl_->port; }

std::string Server::address() const {
    const auto& host = impl_->options.host;
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(impl_->port);
}

void Server::run() {
    // A handler that throws must not take every player's connection with it: log and go on.
    for (;;) {
        try {
            impl_->loop.run();
            // Reached only when the loop returns normally, as after loop.stop; an exception skips
            // it and the for enters the loop again.
            break;
        } catch (const std::exception& error) {
            impl_->log.line(std::string("a handler failed, serving on: ") + error.what());
        }
    }
    impl_->log.line("stopped");
    impl_->log.flush();
}

void Server::requestStop() {
    // The posted task holds a plain pointer to Impl, so the Server must outlive it.
    impl_->loop.post([impl = impl_.get()] { impl->beginShutdown(); });
}

void Server::stopOnSignals() {
    Impl* impl = impl_.get();
    impl->stopSignals = std::make_unique<StopSignals>(
        [impl] { impl->loop.post([impl] { impl->beginShutdown(); }); },
        [impl] {
            impl->log.line("stopping took longer than " + std::to_string(kSignalToExit.count()) +
                           " ms; exiting now, stakes go home at the next start");
            impl->log.flush();
        },
        kSignalToExit);
}

void Server::post(std::function<void(ServerContext&)> task) {
    impl_->loop.post([impl = impl_.get(), task = std::move(task)] { task(impl->context); });
}

}  // namespace server
