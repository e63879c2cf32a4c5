#pragma once
// A scripted stand-in for the backend, for transport tests: it answers HTTP requests from a
// script (status and body, or a broken or missing answer), records what it got, and accepts
// one WebSocket at a time on /ws to push frames, ping, close or drop it. It runs its own I/O
// thread on 127.0.0.1 and an ephemeral port. Every wait is event-driven and bounded.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace transporttest {

using namespace std::chrono_literals;

struct RecordedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    [[nodiscard]] std::string path() const { return target.substr(0, target.find('?')); }
    [[nodiscard]] std::string header(const std::string& lowerCaseName) const;
};

struct ScriptedAnswer {
    enum class Delivery {
        Whole,      // status, headers and body
        Truncated,  // a Content-Length larger than the half body sent, then the connection closes
        Never,      // the request is read and nothing is ever answered
        Drip,       // the status line, then a header a byte at a time that never ends
    };
    int status = 200;
    std::string body = "{}";
    Delivery delivery = Delivery::Whole;
};

enum class UpgradeMode {
    Accept,  // the socket opens
    Refuse,  // the refusal answer is sent instead of the upgrade
    Stall,   // the upgrade request is read and never answered
};

struct ServerCertificate {
    std::string certificatePem;
    std::string keyPem;
};

class FakeServer {
public:
    explicit FakeServer(std::optional<ServerCertificate> tls = std::nullopt);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    [[nodiscard]] int port() const { return port_; }

    // Answers for requests to `path`, used in order; the last one repeats. A path without any
    // answer gets 404 with the backend's error record.
    void script(const std::string& path, ScriptedAnswer answer);
    [[nodiscard]] std::vector<RecordedRequest> requests() const;
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout = 5s);

    // The realtime socket.
    void setUpgrade(UpgradeMode mode, ScriptedAnswer refusal = {});
    bool waitForSocket(std::chrono::milliseconds timeout = 5s);
    void push(const std::string& frame);
    // Bytes as they are onto the connection, in one write: frames the test built, or parts of them.
    void pushBytes(const std::string& bytes);
    void closeSocket();  // a close frame (code 1000)
    void dropSocket();   // the TCP connection ends, no close frame
    void ping();         // a WebSocket ping frame
    [[nodiscard]] std::vector<std::string> frames() const;
    bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout = 5s);
    bool waitForPong(std::chrono::milliseconds timeout = 5s);
    bool waitForSocketEnd(std::chrono::milliseconds timeout = 5s);
    [[nodiscard]] int socketsAccepted() const;

    // The server name the last TLS client sent (SNI); empty without one.
    [[nodiscard]] std::string serverName() const;

private:
    struct Impl;

    template <typename Predicate>
    bool waitUntil(std::chrono::milliseconds timeout, Predicate predicate) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, predicate);
    }

    std::unique_ptr<Impl> impl_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RecordedRequest> requests_;
    std::map<std::string, std::vector<ScriptedAnswer>> script_;
    UpgradeMode upgrade_ = UpgradeMode::Accept;
    ScriptedAnswer refusal_;
    std::vector<std::string> frames_;
    int pongs_ = 0;
    int accepted_ = 0;
    int ended_ = 0;
    std::string serverName_;
};

}  // namespace transporttest
