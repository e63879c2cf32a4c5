// The socket reads frames in batches: whatever way the server's bytes are cut, every frame
// arrives once and in order, frames Beast must read (pings, fragments, a close) keep their
// place among the others, a frame's notifications come before the answer after them, and the
// frames of one write reach the handler together. Over plain TCP and over TLS.

#include "TestCertificate.h"
#include "TransportTestSupport.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

#include <numeric>
#include <span>

namespace transporttest {
namespace {

using nlohmann::json;

std::string envelopeOf(const std::string& subject) {
    return json{{"notifications", {{"notifications", {{{"subject", subject}, {"content", "{}"}}}}}}}.dump();
}

// A frame as the server sends it: unmasked, `opcode` 1 for text, 8 close, 9 ping, 10 pong.
std::string serverFrame(const std::string& payload, int opcode = 1, bool final = true) {
    std::string frame(1, static_cast<char>((final ? 0x80 : 0) | opcode));
    const std::size_t size = payload.size();
    if (size < 126) {
        frame.push_back(static_cast<char>(size));
    } else if (size < 65536) {
        frame.push_back(static_cast<char>(126));
        frame.push_back(static_cast<char>(size >> 8));
        frame.push_back(static_cast<char>(size & 0xff));
    } else {
        frame.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((size >> shift) & 0xff));
    }
    return frame + payload;
}

std::string textFrame(const std::string& subject) { return serverFrame(envelopeOf(subject)); }

// Every notification and end in the order the handlers heard them, and the batches' sizes.
struct Heard {
    explicit Heard(Waiter& w) : waiter(w) {}

    void attach(RealtimeSocket& socket) {
        socket.addNotificationBatchHandler(this, [this](std::span<const Notification> batch) {
            waiter.note([&] {
                batches.push_back(batch.size());
                for (const auto& n : batch) order.push_back(n.subject);
            });
        });
        socket.addClosedHandler(this, [this] { waiter.note([&] { order.emplace_back("closed"); }); });
    }

    bool until(std::size_t count) {
        return waiter.until([&] { return order.size() >= count; });
    }
    std::size_t batchCount() {
        std::size_t count = 0;
        waiter.until([&] {
            count = batches.size();
            return true;
        });
        return count;
    }
    std::vector<std::string> snapshot() {
        std::vector<std::string> copy;
        waiter.until([&] {
            copy = order;
            return true;
        });
        return copy;
    }

    Waiter& waiter;
    std::vector<std::string> order;
    std::vector<std::size_t> batches;
};

class FrameBatch : public ::testing::TestWithParam<bool> {  // true: over TLS
protected:
    void SetUp() override {
        auto config = configFor(*server, waiter);
        // An answer's arrival is heard in order with the notifications, once the test asks.
        config.wake = [this] {
            waiter.note([&] {
                if (answersHeard) heard.order.emplace_back("answer");
            });
        };
        if (GetParam()) {
            config.scheme = "https";
            config.host = "localhost";
            config.caFile = ca->path();
        }
        client = makeBackendClient(config, timings);
        socket = client->createSocket();
        heard.attach(*socket);
        auto result = socket->connect(testSession(), true, std::chrono::seconds(5));
        ASSERT_TRUE(waiter.done(result));
        ASSERT_NO_THROW(result.get());
        ASSERT_TRUE(server->waitForSocket());
    }

    ServerCertificate certificate = makeSelfSignedCertificate("DNS:localhost");
    std::unique_ptr<CaFile> ca = std::make_unique<CaFile>(certificate);
    std::unique_ptr<FakeServer> server =
        GetParam() ? std::make_unique<FakeServer>(certificate) : std::make_unique<FakeServer>();
    Waiter waiter;
    Heard heard{waiter};
    bool answersHeard = false;  // under the waiter's lock
    TransportTimings timings;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<RealtimeSocket> socket;
};

// A stream of frames, each cut into three writes: after its first byte, in its middle, at its
// end. After each frame the test waits for what it completed, so the next frame is read anew.
struct Cut {
    const char* what;
    std::vector<std::string> frames;
    std::vector<std::string> heard;              // subjects in order
};

TEST_P(FrameBatch, EveryFrameArrivesOnceAndInOrderHoweverTheBytesAreCut) {
    const std::string big(70000, 'b');
    const std::string mid(300, 'm');
    const std::vector<Cut> cuts = {
        {"within a header, a payload and at a boundary",
         {textFrame("a"), textFrame("b"), textFrame("c"), textFrame("d")},
         {"a", "b", "c", "d"}},
        {"within 16- and 64-bit lengths",
         {textFrame(mid), textFrame(big), textFrame("e")},
         {mid, big, "e"}},
        {"a ping and a pong among frames",
         {textFrame("a"), serverFrame("", 9), textFrame("b"), serverFrame("p", 10), textFrame("c")},
         {"a", "b", "c"}},
        {"a message in fragments among frames",
         {textFrame("a"), serverFrame(envelopeOf("f").substr(0, 10), 1, false),
          serverFrame(envelopeOf("f").substr(10), 0, true), textFrame("b")},
         {"a", "f", "b"}},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        const std::size_t before = heard.snapshot().size();
        const std::string stream = std::accumulate(c.frames.begin(), c.frames.end(), std::string());
        std::size_t offset = 0, notifications = 0;
        for (const auto& frame : c.frames) {
            for (const std::size_t part : {std::size_t{1}, frame.size() / 2 - 1, frame.size() - frame.size() / 2}) {
                if (part > 0) server->pushBytes(stream.substr(offset, part));
                offset += part;
            }
            const bool carries = frame[0] == static_cast<char>(0x81) || frame[0] == static_cast<char>(0x80);
            if (carries) {
                ASSERT_TRUE(heard.until(before + ++notifications));
            }
        }
        ASSERT_EQ(offset, stream.size());
        const auto order = heard.snapshot();
        EXPECT_EQ(std::vector<std::string>(order.begin() + static_cast<std::ptrdiff_t>(before), order.end()), c.heard);
    }
    EXPECT_TRUE(server->waitForPong());
    EXPECT_TRUE(socket->isConnected());
}

// Beast reads the ping and the fragments amid the burst, and none of the frames after them.
TEST_P(FrameBatch, AWriteOfManyFramesReachesTheHandlerInFewerCallsThanFrames) {
    std::string burst;
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i) {
        if (i == 20) {
            burst += serverFrame("", 9);
            burst += serverFrame(envelopeOf("f").substr(0, 10), 1, false) + serverFrame(envelopeOf("f").substr(10), 0);
            sent.emplace_back("f");
        }
        sent.push_back("n" + std::to_string(i));
        burst += textFrame(sent.back());
    }
    server->pushBytes(burst);
    ASSERT_TRUE(heard.until(sent.size()));
    EXPECT_EQ(heard.snapshot(), sent);
    EXPECT_LT(heard.batchCount(), sent.size());
    EXPECT_TRUE(server->waitForPong());
}

TEST_P(FrameBatch, ACloseAmidABatchEndsItAfterTheFramesBeforeIt) {
    const std::string closeCode("\x03\xe8", 2);
    server->pushBytes(textFrame("a") + textFrame("b") + serverFrame(closeCode, 8) + textFrame("after"));
    ASSERT_TRUE(heard.until(3));
    EXPECT_TRUE(server->waitForSocketEnd());
    EXPECT_EQ(heard.snapshot(), (std::vector<std::string>{"a", "b", "closed"}));
    EXPECT_FALSE(socket->isConnected());
}

TEST_P(FrameBatch, NotificationsBeforeAnAnswerAreHeardBeforeTheAnswerArrives) {
    auto answer = socket->rpc("ask", "{}");
    ASSERT_TRUE(server->waitForFrames(1));
    const auto cid = json::parse(server->frames()[0])["cid"].get<std::string>();
    waiter.note([&] { answersHeard = true; });
    server->pushBytes(textFrame("before") +
                      serverFrame(json{{"cid", cid}, {"rpc", {{"id", "ask"}, {"payload", "ok"}}}}.dump()));
    ASSERT_TRUE(waiter.done(answer));
    EXPECT_EQ(answer.get().payload, "ok");
    // The answer's own note may reach the list a moment after the answer is ready.
    ASSERT_TRUE(heard.until(2));
    EXPECT_EQ(heard.snapshot(), (std::vector<std::string>{"before", "answer"}));
}

INSTANTIATE_TEST_SUITE_P(Transport, FrameBatch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Tls" : "Tcp"; });

}  // namespace
}  // namespace transporttest
