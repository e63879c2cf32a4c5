// The hand-off between the network threads and the game loop, with a recording endpoint in
// place of the game: every call of the endpoint on the loop's thread, frames and answers of one
// socket in their order, closed() once after the last frame, and sends after a close ignored.

#include "server/core/EventLoop.h"
#include "server/core/ServerLog.h"
#include "server/net/HttpRoutes.h"
#include "server/net/NetServer.h"
#include "server/net/NetThreads.h"
#include "server/testing/ProtocolClient.h"
#include "tests/server/IdleConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server::test {
namespace {

using testing::ProtocolClient;

constexpr auto kWait = std::chrono::seconds(5);

// Echoes each frame; "close" closes the socket and then tries to send, as does closed().
class RecordingEndpoint : public SocketEndpoint {
public:
    explicit RecordingEndpoint(EventLoop& loop) : loop_(loop) {}

    Admission admit(const HttpRequest& upgrade) override {
        note("admit");
        return {SocketPeer{upgrade.query.get("user").value_or("user"), "name", "", ""}, {}};
    }
    void opened(const std::shared_ptr<SocketLink>& link) override {
        note("opened");
        link_ = link;
    }
    void received(SocketLink& link, std::string_view frame, bool) override {
        note(std::string(frame));
        {
            const std::lock_guard lock(mutex_);
            frames_[link.id()].emplace_back(frame);
        }
        if (frame == "close") {
            link.close(CloseCode::Normal, "asked");
            link.sendText("after close");
            return;
        }
        link.sendText(std::string(frame));
    }
    void closed(SocketLink& link) override {
        note("closed");
        link.sendText("after closed");
        link_.reset();
    }

    // Waits until `count` events are in.
    std::vector<std::string> events(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kWait, [&] { return events_.size() >= count; });
        return events_;
    }
    // Waits until `count` frames are in; each socket's, in the order they came.
    std::map<std::uint64_t, std::vector<std::string>> framesBySocket(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kWait, [&] {
            std::size_t in = 0;
            for (const auto& [id, frames] : frames_) in += frames.size();
            return in >= count;
        });
        return frames_;
    }
    int offLoop() {
        const std::lock_guard lock(mutex_);
        return offLoop_;
    }

private:
    void note(std::string event) {
        const std::lock_guard lock(mutex_);
        if (!loop_.runningInThisThread()) ++offLoop_;
        events_.push_back(std::move(event));
        changed_.notify_all();
    }

    EventLoop& loop_;
    std::shared_ptr<SocketLink> link_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::map<std::uint64_t, std::vector<std::string>> frames_;
    int offLoop_ = 0;
};

// A server of only the transport, its loop on a thread of the test's.
class NetHandOff : public ::testing::TestWithParam<std::size_t> {
protected:
    NetHandOff() : threads_(GetParam(), log_), net_(loop_, threads_, log_, routes_, NetLimits{}) {
        routes_.add("GET", "/hello", [this](const HttpRequest&) {
            HttpResponse answer;
            answer.body = loop_.runningInThisThread() ? "on the loop" : "off the loop";
            return answer;
        });
        net_.addSocketEndpoint("/echo", endpoint_);
        port_ = net_.listen("127.0.0.1", 0);
        runner_ = std::thread([this] { loop_.run(); });
    }

    // As the server does: what the loop still holds goes before the threads' contexts.
    ~NetHandOff() override {
        loop_.stop();
        runner_.join();
        threads_.join();
    }

    std::unique_ptr<ProtocolClient> connected(std::string from = {}, const std::string& user = {}) {
        ProtocolClient::Options options;
        options.port = port_;
        options.from = std::move(from);
        auto client = std::make_unique<ProtocolClient>(options);
        EXPECT_EQ(client->connectSocketAt(user.empty() ? "/echo" : "/echo?user=" + user).status, 101);
        return client;
    }

    // The open connections of each network thread, smallest first, once they are `expected`
    // (connections that closed leave their thread's count a moment later).
    std::vector<std::size_t> settledCounts(const std::vector<std::size_t>& expected) {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        std::vector<std::size_t> counts;
        do {
            counts = net_.connectionsPerThread();
            std::sort(counts.begin(), counts.end());
            if (counts == expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return counts;
    }

    ServerLog log_{nullptr};
    NetThreads threads_;
    EventLoop loop_;
    HttpRoutes routes_;
    RecordingEndpoint endpoint_{loop_};
    NetServer net_;
    std::uint16_t port_ = 0;
    std::thread runner_;
};

std::string numbered(int n) { return R"({"pong":{},"n":)" + std::to_string(n) + "}"; }

TEST_P(NetHandOff, EachSocketsFramesAndAnswersKeepTheirOrderAndEveryCallIsOnTheLoop) {
    // From four addresses, so that with threads the sockets live on more than one.
    std::vector<std::unique_ptr<ProtocolClient>> clients;
    for (int i = 1; i <= 4; ++i) clients.push_back(connected("127.0.0." + std::to_string(i)));
    constexpr int kFrames = 300;
    for (int n = 0; n < kFrames; ++n) {
        for (const auto& client : clients) client->sendFrame(numbered(n));
    }
    for (const auto& client : clients) {
        for (int n = 0; n < kFrames; ++n) {
            const auto answer = client->waitForUncorrelated();
            ASSERT_TRUE(answer) << "answer " << n;
            EXPECT_EQ(answer->raw, numbered(n));
        }
    }
    std::vector<std::string> inOrder;
    for (int n = 0; n < kFrames; ++n) inOrder.push_back(numbered(n));
    const auto perSocket = endpoint_.framesBySocket(clients.size() * kFrames);
    ASSERT_EQ(perSocket.size(), clients.size());
    for (const auto& [id, frames] : perSocket) EXPECT_EQ(frames, inOrder) << "socket " << id;

    EXPECT_EQ(clients.front()->send({"GET", "/hello", {}, {}}).body, "on the loop");
    for (const auto& client : clients) client->closeSocket();
    const auto events = endpoint_.events(clients.size() * (kFrames + 3));
    EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 4);
    EXPECT_EQ(endpoint_.offLoop(), 0);
}

// A frame of exactly `bytes` bytes.
std::string padded(std::size_t bytes) {
    const std::string head = R"({"pong":{},"p":")", tail = R"("})";
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

TEST_P(NetHandOff, FramesAtTheEdgesOfEachLengthFormArriveWholeAndInOrder) {
    // A WebSocket frame gives its length in 7, 16 or 64 bits; echoed in one hand-over, these leave
    // as one burst of frames the server framed itself.
    const std::vector<std::size_t> lengths = {125, 126, 127, 65535, 65536, 70000};
    auto client = connected();
    for (const std::size_t bytes : lengths) client->sendFrame(padded(bytes));
    for (const std::size_t bytes : lengths) {
        const auto answer = client->waitForUncorrelated();
        ASSERT_TRUE(answer) << bytes << " bytes";
        EXPECT_EQ(answer->raw.size(), bytes);
        EXPECT_EQ(answer->raw, padded(bytes));
    }
}

TEST_P(NetHandOff, AClosedSocketIsClosedOnceAndSendsAfterItAreIgnored) {
    struct Case {
        const char* name;
        bool serverCloses;
    };
    for (const Case& c : {Case{"the endpoint closes", true}, Case{"the client closes", false}}) {
        SCOPED_TRACE(c.name);
        const auto before = endpoint_.events(0).size();
        auto client = connected();
        client->sendFrame("one");
        ASSERT_TRUE(client->waitForUncorrelated());
        if (c.serverCloses) {
            client->sendFrame("close");
            EXPECT_EQ(client->waitForClose(), CloseCode::Normal);
            EXPECT_FALSE(client->waitForUncorrelated()) << "a frame sent after the close";
        } else {
            client->closeSocket();
        }
        auto events = endpoint_.events(before + 4 + (c.serverCloses ? 1 : 0));
        events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(before));
        std::vector<std::string> expected = {"admit", "opened", "one"};
        if (c.serverCloses) expected.emplace_back("close");
        expected.emplace_back("closed");
        EXPECT_EQ(events, expected);
    }
    // No second closed() of either came in while the other ran.
    EXPECT_EQ(endpoint_.events(0).size(), 9u);
    EXPECT_EQ(endpoint_.offLoop(), 0);
}

// With three network threads: where connections live.
class NetHomes : public NetHandOff {};

TEST_P(NetHomes, SocketsSpreadEvenlyAndOneUsersSocketsShareAThread) {
    std::vector<std::unique_ptr<ProtocolClient>> clients;
    // All from one address, which the threads were once chosen by.
    for (const char* user : {"a", "b", "c", "d", "e", "f"}) clients.push_back(connected({}, user));
    EXPECT_EQ(settledCounts({2, 2, 2}), (std::vector<std::size_t>{2, 2, 2}));
    for (int i = 0; i < 3; ++i) clients.push_back(connected({}, "a"));
    EXPECT_EQ(settledCounts({2, 2, 5}), (std::vector<std::size_t>{2, 2, 5}));
    // The sockets that moved to their user's thread serve as the others do.
    for (const auto& client : clients) client->sendFrame(numbered(7));
    for (const auto& client : clients) {
        const auto answer = client->waitForUncorrelated();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->raw, numbered(7));
    }
}

// A keep-alive connection of raw requests, read back one answer at a time.
class KeepAlive : public IdleConnection {
public:
    using IdleConnection::IdleConnection;
    void write(const std::string& bytes) { ASSERT_EQ(::send(fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size())); }
    // The body of the next answer; empty when none came in time.
    std::string nextBody() {
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        for (;;) {
            const auto headEnd = in_.find("\r\n\r\n");
            const auto length = in_.find("Content-Length: ");
            if (headEnd != std::string::npos && length != std::string::npos && length < headEnd) {
                const std::size_t size = std::stoul(in_.substr(length + 16));
                if (in_.size() >= headEnd + 4 + size) {
                    std::string body = in_.substr(headEnd + 4, size);
                    in_.erase(0, headEnd + 4 + size);
                    return body;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{fd(), POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
            char chunk[4096];
            const auto got = ::recv(fd(), chunk, sizeof chunk, 0);
            if (got <= 0) return {};
            in_.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    std::string in_;
};

TEST_P(NetHomes, AnHttpConnectionFollowsItsUsersSocketBeforeItsFirstRequestGoesToTheLoop) {
    net_.routeCallersBy([](std::string_view authorization) -> std::optional<std::string> {
        if (authorization.rfind("Bearer ", 0) != 0) return std::nullopt;
        return std::string(authorization.substr(7));
    });
    auto socket = connected({}, "a");
    KeepAlive http(port_);
    ASSERT_EQ(settledCounts({0, 1, 1}), (std::vector<std::size_t>{0, 1, 1}));
    // Both in one write: the second is read already when the connection moves with the first.
    const std::string hello = "GET /hello HTTP/1.1\r\nHost: x\r\n";
    http.write(hello + "Authorization: Bearer a\r\n\r\n" + hello + "\r\n");
    EXPECT_EQ(http.nextBody(), "on the loop");
    EXPECT_EQ(http.nextBody(), "on the loop");
    EXPECT_EQ(settledCounts({0, 0, 2}), (std::vector<std::size_t>{0, 0, 2}));
    http.write(hello + "\r\n");
    EXPECT_EQ(http.nextBody(), "on the loop");
}

INSTANTIATE_TEST_SUITE_P(ThreeThreads, NetHomes, ::testing::Values(3u));

INSTANTIATE_TEST_SUITE_P(Threads, NetHandOff, ::testing::Values(0u, 1u, 3u),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             return param.param == 0 ? std::string("OnTheLoop") : std::to_string(param.param) + "Threads";
                         });

}  // namespace
}  // namespace server::test
