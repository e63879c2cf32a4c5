/*
 * Starts a server on its own thread inside the test process and hands out clients for it. The
 * constructor settles the database path and the options before it makes the server, and reads the
 * port before the loop runs. Stopping asks the loop to end and joins the thread, and reading the
 * log goes through the same stop.
 */
#include "tests/server/ServerHarness.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace server::test {

ServerHarness::ServerHarness(const std::function<void(ServerOptions&)>& adjust) {
    database_ = store_.target();
    ServerOptions options;
    options.port = 0;
    options.database = database_;
    options.serverKey = kServerKey;
    options.tokenSecret = std::string(kTokenSecret);
    options.testHooks = true;
    options.seed = 7;
    options.log = &log_;
    // Tests make many accounts and calls from 127.0.0.1 within seconds; the tests of the limits
    // set their own.
    options.rateLimits = RateLimitOptions::none();
    options.ioThreads = testing::testIoThreads();
    // Runs after the settings above, so a test can override them, the switched-off rate limits
    // included.
    if (adjust) adjust(options);
    server_ = std::make_unique<Server>(std::move(options));
    port_ = server_->port();
    thread_ = std::thread([this] { server_->run(); });
}

ServerHarness::~ServerHarness() { stop(); }

void ServerHarness::stop() {
    // The destructor and log() come through here too, so a second call has to return early: a
    // thread can be joined once.
    if (stopped_) return;
    stopped_ = true;
    server_->requestStop();
    thread_.join();
}

std::string ServerHarness::log() {
    stop();
    return log_.str();
}

ProtocolClient::Options ServerHarness::clientOptions() const {
    ProtocolClient::Options options;
    options.port = port_;
    options.serverKey = kServerKey;
    return options;
}

std::unique_ptr<ProtocolClient> ServerHarness::client() const {
    return std::make_unique<ProtocolClient>(clientOptions());
}

std::string ServerHarness::newDeviceId() {
    // One counter serves the whole process, so harnesses do not repeat a device:
    // test-device-000001, then test-device-000002.
    static std::atomic<int> next{1};
    char id[40];
    std::snprintf(id, sizeof id, "test-device-%06d", next++);
    return id;
}

std::unique_ptr<ProtocolClient> ServerHarness::signedIn(bool withSocket) {
    auto c = client();
    const auto reply = c->authenticate(newDeviceId());
    if (!reply.ok()) throw std::runtime_error("authentication failed: " + std::to_string(reply.status) + " " + reply.body);
    if (withSocket) {
        const auto socket = c->connectSocket();
        if (socket.status != 101) throw std::runtime_error("socket refused: " + std::to_string(socket.status));
        // Once the ping is answered the game loop holds the socket: others' RPCs find it online.
        if (!c->ping()) throw std::runtime_error("the socket answered no ping");
    }
    return c;
}

}  // namespace server::test
