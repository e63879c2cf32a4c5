// The hand-off between the network threads and the game loop, with a recording endpoint in
// place of the game: every call of the endpoint on the loop's thread, frames and answers of one
// socket in their order, closed() once after the last frame, and sends after a close ignored.

#include "server/core/EventLoop.h"
#include "server/core/ServerLog.h"
#include "server/net/HttpRoutes.h"
#include "server/net/NetServer.h"
#include "server/net/NetThreads.h"
#include "server/testing/ProtocolClient.h"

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

    Admission admit(const HttpRequest&) override {
        note("admit");
        return {SocketPeer{"user", "name", "", ""}, {}};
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

    std::unique_ptr<ProtocolClient> connected(std::string from = {}) {
        ProtocolClient::Options options;
        options.port = port_;
        options.from = std::move(from);
        auto client = std::make_unique<ProtocolClient>(options);
        EXPECT_EQ(client->connectSocketAt("/echo").status, 101);
        return client;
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

INSTANTIATE_TEST_SUITE_P(Threads, NetHandOff, ::testing::Values(0u, 1u, 3u),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             return param.param == 0 ? std::string("OnTheLoop") : std::to_string(param.param) + "Threads";
                         });

}  // namespace
}  // namespace server::test
