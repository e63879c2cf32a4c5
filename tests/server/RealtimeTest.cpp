// The realtime socket: admission, RPC and ping envelopes, notifications, one socket per user,
// drops, and frames that are not envelopes.

#include "server/realtime/Presence.h"
#include "protocol/records/UserRecords.h"
#include "protocol/wire/FromJson.h"
#include "tests/server/ServerHarness.h"
#include "tests/server/TestTokens.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>
#include <regex>

namespace server::test {
namespace {

namespace records = QuorvexUtilities::ServerLink;
using json = nlohmann::json;

constexpr std::size_t kMiB = 1 << 20;

// The content goes in as a string, not as nested JSON: dump() escapes the quotes of {"a":1}, and
// the receiver has to get the same text back.
std::string notifyPayload(const std::string& userId, const std::string& subject, const std::string& content) {
    return json{{"user_id", userId}, {"subject", subject}, {"content", content}}.dump();
}

TEST(RealtimeSocket, IsRefusedBeforeTheUpgradeWithoutAGoodToken) {
    ServerHarness server;
    auto c = server.signedIn();
    // The expired token ran out five seconds ago and the one with another secret has a minute
    // left, so the two fail for different reasons. The unknown path carries a good token, so its
    // 404 comes from the path.
    const struct {
        const char* name;
        std::string target;
    } cases[] = {
        {"no token", "/ws?lang=en&status=true"},
        {"empty token", "/ws?token="},
        {"garbage", "/ws?token=abc.def.ghi"},
        {"expired", "/ws?token=" + harnessToken(c->userId(), unixNow() - 5)},
        {"other secret", "/ws?token=" + harnessToken(c->userId(), unixNow() + 60, "yet-another-secret-0123456")},
        {"unknown path", "/socket?token=" + c->token()},
    };
    for (const auto& test : cases) {
        // A fresh client for each case keeps one attempt from affecting the next. A 401 goes with
        // error code 16 in the body, the 404 with 5.
        auto probe = server.client();
        const auto reply = probe->connectSocketAt(test.target);
        const int expected = std::string(test.name) == "unknown path" ? 404 : 401;
        EXPECT_EQ(reply.status, expected) << test.name << " " << reply.error;
        EXPECT_EQ(reply.errorCode(), expected == 401 ? 16 : 5) << test.name << " " << reply.body;
        EXPECT_FALSE(probe->socketOpen());
    }
    EXPECT_EQ(c->connectSocket().status, 101);
    EXPECT_TRUE(c->ping());
}

TEST(RealtimeSocket, ServesRpcEnvelopesLikeHttp) {
    ServerHarness server;
    auto c = server.signedIn(true);
    const auto answer = c->socketRpc("user_profile", "{}");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isRpc) << answer->raw;
    EXPECT_EQ(answer->rpcId, "user_profile");
    const auto overSocket = records::wire::fromJson<records::User>(answer->payload);
    EXPECT_EQ(overSocket.id, c->userId());
    EXPECT_TRUE(overSocket.Online);
    const auto overHttp = c->rpcPayload("user_profile", "{}");
    ASSERT_TRUE(overHttp);
    // The same account; only the rewards move between two profiles (the daily one is granted
    // once, the countdown's rest runs).
    auto overHttpAccount = records::wire::fromJson<records::User>(*overHttp);
    // Copying the two moving fields across lets one comparison cover the rest of the record.
    overHttpAccount.RewardCountdown = overSocket.RewardCountdown;
    overHttpAccount.DailyReward = overSocket.DailyReward;
    EXPECT_EQ(overHttpAccount, overSocket);

    const auto update = c->socketRpc("update_user_infos", R"({"display_name":"Sock"})");
    ASSERT_TRUE(update && update->isRpc) << (update ? update->raw : "no answer");
    EXPECT_EQ(records::wire::fromJson<records::User>(update->payload).DisplayName, "Sock");

    const auto unknown = c->socketRpc("no_such_rpc", "{}");
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->isError);
    EXPECT_EQ(unknown->errorCode, 5);
}

TEST(RealtimeSocket, AnswersPingEnvelopesWithPongAndTheirCid) {
    ServerHarness server;
    auto c = server.signedIn(true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c->ping());
    c->sendFrame(R"({"cid":"77","ping":{}})");
    const auto pong = c->waitForAnswer("77");
    ASSERT_TRUE(pong);
    // Parsed JSON is compared, so key order and spacing do not matter, but an extra field or a cid
    // sent back as a number would fail.
    EXPECT_EQ(json::parse(pong->raw), json::parse(R"({"cid":"77","pong":{}})"));
}

TEST(RealtimeSocket, FramesThatAreNotEnvelopesGetAnErrorAndTheSocketGoesOn) {
    ServerHarness server;
    auto c = server.signedIn(true);
    // The first four frames have no cid to send back: they are not JSON, not an object, or have an
    // object as cid. The others have a string cid, which has to come back with the error. Frame 4
    // sends its payload as an object where JSON text is wanted, and frame 6 is a sound envelope
    // whose payload text does not parse.
    const struct {
        const char* frame;
        const char* cid;  // nullptr: the error comes without one
        int code;
    } cases[] = {
        {"not json at all", nullptr, 3},
        {"[1,2,3]", nullptr, 3},
        {"\"a string\"", nullptr, 3},
        {"{\"cid\":{},\"ping\":{}}", nullptr, 3},
        {"{\"cid\":\"1\"}", "1", 3},
        {"{\"cid\":\"2\",\"rpc\":\"user_profile\"}", "2", 3},
        {"{\"cid\":\"3\",\"rpc\":{\"payload\":\"{}\"}}", "3", 3},
        {"{\"cid\":\"4\",\"rpc\":{\"id\":\"user_profile\",\"payload\":{}}}", "4", 3},
        {"{\"cid\":\"5\",\"rpc\":{\"id\":\"no_such_rpc\",\"payload\":\"{}\"}}", "5", 5},
        {"{\"cid\":\"6\",\"rpc\":{\"id\":\"update_user_infos\",\"payload\":\"{bad\"}}", "6", 3},
        {"{\"cid\":\"7\",\"status_update\":{}}", "7", 3},
    };
    for (const auto& test : cases) {
        c->sendFrame(test.frame);
        const auto answer = test.cid ? c->waitForAnswer(test.cid) : c->waitForUncorrelated();
        ASSERT_TRUE(answer) << test.frame;
        EXPECT_TRUE(answer->isError) << test.frame << " -> " << answer->raw;
        EXPECT_EQ(answer->errorCode, test.code) << test.frame;
        EXPECT_FALSE(answer->errorMessage.empty()) << test.frame;
        EXPECT_TRUE(c->ping()) << "after " << test.frame;
    }
    // The text would be a good ping in a text frame. As a binary frame it is refused, and the
    // error comes without the cid 8 it holds.
    c->sendBinaryFrame(R"({"cid":"8","ping":{}})");
    const auto binary = c->waitForUncorrelated();
    ASSERT_TRUE(binary);
    EXPECT_TRUE(binary->isError);
    EXPECT_TRUE(c->ping());
}

TEST(RealtimeSocket, AFrameOverOneMiBClosesTheSocketWith1009AndTheServerGoesOn) {
    ServerHarness server;
    auto c = server.signedIn(true);
    // One byte past the limit, 1048577 spaces. Code 1009 is WebSocket's "message too big"; a small
    // frame that is not JSON gets an error instead and leaves the socket open.
    c->sendFrame(std::string(kMiB + 1, ' '));
    EXPECT_EQ(c->waitForClose(), 1009);
    EXPECT_EQ(c->rpc("user_profile", "{}").status, 200);
    ASSERT_EQ(c->connectSocket().status, 101);
    EXPECT_TRUE(c->ping());
    // A frame of exactly 1 MiB is served.
    const std::string head = R"({"cid":"big","ping":{},"pad":")";
    const std::string tail = R"("})";
    // The head is 30 bytes and the tail 2, so the pad is 1048576 - 32 = 1048544 spaces and the
    // frame is 1 MiB to the byte. The extra pad field does not hinder the ping.
    c->sendFrame(head + std::string(kMiB - head.size() - tail.size(), ' ') + tail);
    const auto pong = c->waitForAnswer("big");
    ASSERT_TRUE(pong);
    EXPECT_TRUE(pong->isPong);
}

TEST(RealtimeSocket, NotificationsReachTheUsersSocket) {
    ServerHarness server;
    auto receiver = server.signedIn(true);
    auto sender = server.signedIn();
    const auto reply = sender->rpcPayload("test_notify", notifyPayload(receiver->userId(), "lobby-invite", R"({"a":1})"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(json::parse(*reply), json::parse(R"({"delivered":true})"));
    const auto n = receiver->waitForNotification("lobby-invite");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->content, R"({"a":1})");
    EXPECT_EQ(n->senderId, "");
    EXPECT_FALSE(n->persistent);
    // The pattern is that of a random UUID: the third group starts with the version digit 4, the
    // fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(n->id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << n->id;
    EXPECT_TRUE(std::regex_match(n->createTime, std::regex("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ")));

    // In order, several of them.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(sender->rpcPayload("test_notify", notifyPayload(receiver->userId(), "n" + std::to_string(i), "{}")));
    }
    // The five were sent before this loop takes the first. The predicate accepts whatever comes
    // next, so the subject check fails if two have changed places.
    for (int i = 0; i < 5; ++i) {
        const auto next = receiver->waitForNotification([](const auto&) { return true; });
        ASSERT_TRUE(next);
        EXPECT_EQ(next->subject, "n" + std::to_string(i));
    }

    // To someone without a socket: not delivered.
    const auto offline = sender->rpcPayload("test_notify", notifyPayload(sender->userId(), "x", "{}"));
    ASSERT_TRUE(offline);
    EXPECT_EQ(json::parse(*offline), json::parse(R"({"delivered":false})"));
}

TEST(RealtimeSocket, OneUserHasOneSocketTheNewestOne) {
    ServerHarness server;
    auto first = server.signedIn(true);
    auto second = server.client();
    second->setToken(first->token());
    ASSERT_EQ(second->connectSocket().status, 101);
    // The second socket came with the same token, so it belongs to the same user, and the older
    // one is closed with 1000, the normal close code.
    EXPECT_EQ(first->waitForClose(), 1000);
    EXPECT_TRUE(second->ping());

    auto sender = server.signedIn();
    ASSERT_TRUE(sender->rpcPayload("test_notify", notifyPayload(first->userId(), "hello", "{}")));
    EXPECT_TRUE(second->waitForNotification("hello"));
    EXPECT_TRUE(first->takeNotifications().empty());
    // The end of the old socket must not take the user offline: presence has to tell the replaced
    // socket from the one that is now the user's.
    EXPECT_TRUE(server.onLoop([id = first->userId()](ServerContext& context) { return context.presence.isOnline(id); }));
}

// Waits, without polling, for the server to see a user's socket go.
class DisconnectWatch {
public:
    // onLoop returns once the callback is registered, so a disconnect caused after the constructor
    // cannot be missed. Make the watch before the action that ends the socket.
    DisconnectWatch(ServerHarness& server, const std::string& userId) {
        server.onLoop([state = state_, userId](ServerContext& context) {
            // The callback holds the shared state and not the watch, because nothing here
            // unregisters it. In these tests the watch is destroyed before the server, and a later
            // disconnect would otherwise reach into a dead object.
            context.presence.onDisconnected([state, userId](const std::string& id) {
                if (id != userId) return;
                const std::lock_guard lock(state->mutex);
                state->gone = true;
                state->changed.notify_all();
            });
        });
    }
    bool wait(std::chrono::seconds timeout) {
        std::unique_lock lock(state_->mutex);
        // With the predicate, a disconnect that came before the call returns at once and a stray
        // wake-up goes on waiting. False means the time ran out.
        return state_->changed.wait_for(lock, timeout, [this] { return state_->gone; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool gone = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

TEST(RealtimeSocket, TestDropClosesTheUsersSocket) {
    ServerHarness server;
    auto c = server.signedIn(true);
    DisconnectWatch watch(server, c->userId());
    const auto dropped = c->rpcPayload("test_drop", json{{"user_id", c->userId()}}.dump());
    ASSERT_TRUE(dropped);
    EXPECT_EQ(json::parse(*dropped), json::parse(R"({"dropped":true})"));
    EXPECT_TRUE(c->waitForClose());
    // The client can see the close before the loop has heard of it from the socket's thread.
    ASSERT_TRUE(watch.wait(std::chrono::seconds(5)));
    // Presence has let the user go by now, so a second drop finds no socket and answers false, not
    // an error.
    const auto again = c->rpcPayload("test_drop", json{{"user_id", c->userId()}}.dump());
    ASSERT_TRUE(again);
    EXPECT_EQ(json::parse(*again), json::parse(R"({"dropped":false})"));
    const auto bad = c->rpc("test_drop", "{\"user_id\":5}");
    EXPECT_EQ(bad.errorCode(), 3);
}

TEST(RealtimeSocket, AClientSilentForTheIdleTimeIsDroppedOneThatAnswersPingsIsNot) {
    ServerHarness server([](ServerOptions& options) { options.socketIdle = std::chrono::seconds(1); });
    auto lively = server.signedIn(true);
    auto silentOptions = server.clientOptions();
    silentOptions.readSocket = false;  // never reads, so never answers the server's pings
    ProtocolClient silent(silentOptions);
    ASSERT_TRUE(silent.authenticate(ServerHarness::newDeviceId()).ok());
    // The watch needs the user's id, so it comes after the sign-in, and it comes before the socket
    // opens so that the drop cannot slip past it.
    DisconnectWatch watch(server, silent.userId());
    ASSERT_EQ(silent.connectSocket().status, 101);
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(watch.wait(std::chrono::seconds(5)));
    // The clock was read after the handshake had returned, perhaps a little later than the server
    // began to count, so slightly less than the full second is asked for.
    EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(900));
    // The lively one has been open longer than the idle time and is still there.
    EXPECT_TRUE(lively->ping());
    EXPECT_TRUE(server.onLoop([id = lively->userId()](ServerContext& context) { return context.presence.isOnline(id); }));
    silent.resumeReading();
    EXPECT_TRUE(silent.waitForClose());
}

TEST(RealtimeSocket, StoppingTheServerClosesSocketsWithGoingAway) {
    ServerHarness server;
    auto c = server.signedIn(true);
    server.stop();
    // stop() has joined the server's thread by now. Code 1001 tells a client that the server is
    // going away, unlike the 1000 a replaced socket gets.
    EXPECT_EQ(c->waitForClose(), 1001);
}

}  // namespace
}  // namespace server::test
