// The protocol's limits against a server in this process: how deep JSON may nest, how long a
// cid may be, what may wait unread on a socket, how many connections one address and everyone
// may hold, and how often one address may make accounts or call the stand-ins.

#include "server/core/ServerClock.h"
#include "tests/server/IdleConnection.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace server::test {
namespace {

using json = nlohmann::json;
using testing::RawRequest;

constexpr std::size_t kMiB = 1 << 20;
constexpr const char* kTooDeep = "nests deeper than 64 levels";

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDepth, PastSixtyFourLevelsIsRefusedBeforeAnyTreeIsBuilt) {
    ServerHarness server;
    auto user = server.signedIn(true);
    const auto post = [&user](const std::string& target, std::string body) {
        return user->send(RawRequest{"POST", target, {{"Authorization", user->bearer()}}, std::move(body)});
    };
    struct Case {
        const char* name;
        std::function<testing::HttpReply()> call;
    };
    // The same requests are in BadInputTest's table; here: refused by the depth check itself.
    const std::vector<Case> http = {
        {"rpc body of a MiB of brackets", [&] { return post("/v2/rpc/user_profile", std::string(kMiB - 1, '[')); }},
        {"rpc payload nested", [&] { return post("/v2/rpc/user_profile", json(nested(65)).dump()); }},
    };
    for (const auto& c : http) {
        const auto reply = c.call();
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_EQ(reply.errorCode(), 3) << c.name;
        EXPECT_NE(reply.body.find(kTooDeep), std::string::npos) << c.name << ": " << reply.body;
    }

    user->sendFrame(std::string(kMiB - 1, '['));
    const auto envelope = user->waitForUncorrelated();
    ASSERT_TRUE(envelope);
    EXPECT_TRUE(envelope->isError);
    EXPECT_EQ(envelope->errorCode, 3);
    EXPECT_NE(envelope->errorMessage.find(kTooDeep), std::string::npos) << envelope->raw;
    const auto payload = user->socketRpc("user_profile", nested(1000));
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->errorCode, 3);
    EXPECT_NE(payload->errorMessage.find(kTooDeep), std::string::npos) << payload->raw;

    // The payload's own object and 63 levels inside it are within the limit.
    const auto within = user->rpc("test_notify", R"({"user_id":")" + user->userId() +
                                                     R"(","subject":"deep","content":)" + nested(63) + "}");
    EXPECT_EQ(within.status, 200) << within.body;
    EXPECT_TRUE(user->waitForNotification("deep"));
    EXPECT_TRUE(user->ping());
}

TEST(Cid, OfMoreThanSixtyFourBytesIsRefusedAndNotEchoed) {
    ServerHarness server;
    auto user = server.signedIn(true);
    const std::string longest(64, 'c');
    user->sendFrame(json{{"cid", longest}, {"ping", json::object()}}.dump());
    const auto pong = user->waitForAnswer(longest);
    ASSERT_TRUE(pong);
    EXPECT_TRUE(pong->isPong);

    for (const std::string& cid : {std::string(65, 'c'), std::string(kMiB - 64, 'c')}) {
        user->sendFrame(json{{"cid", cid}, {"ping", json::object()}}.dump());
        const auto refused = user->waitForUncorrelated();
        ASSERT_TRUE(refused) << cid.size();
        EXPECT_TRUE(refused->isError) << refused->raw.substr(0, 200);
        EXPECT_EQ(refused->errorCode, 3);
        EXPECT_LT(refused->raw.size(), 200u);
    }
    EXPECT_TRUE(user->ping());
}

TEST(SendQueue, ASocketThatDoesNotReadIsCutOffPastOneMiB) {
    ServerHarness server;
    auto sender = server.signedIn();
    auto options = server.clientOptions();
    options.readSocket = false;
    testing::ProtocolClient receiver(options);
    ASSERT_TRUE(receiver.authenticate(ServerHarness::newDeviceId()).ok());
    ASSERT_EQ(receiver.connectSocket().status, 101);

    // 8 MiB at once: far past what may wait for one socket.
    const auto flood = json{{"user_id", receiver.userId()}, {"subject", "flood"},
                            {"content", std::string(64 << 10, 'x')}, {"count", 128}}.dump();
    ASSERT_TRUE(sender->rpcPayload("test_notify", flood));
    // Once the server has let go of the socket there is no one to deliver to.
    const auto probe = json{{"user_id", receiver.userId()}, {"subject", "probe"}}.dump();
    bool gone = false;
    for (int attempt = 0; attempt < 1000 && !gone; ++attempt) {
        const auto answer = sender->rpcPayload("test_notify", probe);
        ASSERT_TRUE(answer);
        gone = json::parse(*answer)["delivered"] == false;
    }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(sender->rpcPayload("user_profile", "{}"));
    EXPECT_NE(server.log().find("is not reading; dropping it"), std::string::npos);
}

TEST(ConnectionCaps, ANewConnectionPastEitherCapIsClosedAtOnce) {
    struct Case {
        const char* name;
        std::function<void(ServerOptions&)> adjust;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"per address", [](ServerOptions& o) { o.maxConnectionsPerAddress = 3; }, "over the per-address connection cap"},
        {"in all", [](ServerOptions& o) { o.maxConnections = 3; }, "over the total connection cap"},
    };
    for (const auto& c : cases) {
        ServerHarness server(c.adjust);
        std::vector<std::unique_ptr<IdleConnection>> held;
        for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<IdleConnection>(server.port()));
        const IdleConnection extra(server.port());
        EXPECT_TRUE(extra.closedByServer(std::chrono::seconds(5))) << c.name;
        for (const auto& connection : held) EXPECT_FALSE(connection->closedByServer(std::chrono::milliseconds(0)));

        held.pop_back();
        // The place comes back once the server has seen that close.
        bool served = false;
        for (int attempt = 0; attempt < 200 && !served; ++attempt) {
            served = server.client()->send(RawRequest{"GET", "/startup/version", {}, ""}).status == 200;
        }
        EXPECT_TRUE(served) << c.name;
        EXPECT_NE(server.log().find(c.logged), std::string::npos) << c.name;
    }
}

TEST(RateLimits, NewAccountsPerAddressAnswerCodeEightAndMakeNothing) {
    // A fast game clock must not refill the budget.
    ServerHarness server([](ServerOptions& o) {
        o.rateLimits.newAccounts = 3;
        o.timeScale = 10000;
    });
    auto client = server.client();
    const std::string first = ServerHarness::newDeviceId();
    ASSERT_TRUE(client->authenticate(first).ok());
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(client->authenticate(ServerHarness::newDeviceId()).ok()) << i;
    const std::string late = ServerHarness::newDeviceId();
    const auto refused = client->authenticate(late);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.errorCode(), 8);
    EXPECT_EQ(client->authenticate(late, false).status, 404);  // nothing was made
    EXPECT_TRUE(client->authenticate(first).ok());            // signing in to a known device is no new account
    EXPECT_FALSE(client->created());

    server.onLoop([](ServerContext& context) { context.clock.shift(std::chrono::seconds(20)); });
    EXPECT_TRUE(client->authenticate(late).ok());
    EXPECT_TRUE(client->created());
    EXPECT_EQ(client->authenticate(ServerHarness::newDeviceId()).status, 429);
}

TEST(RateLimits, StandInCallsPerAddressAnswerCodeEight) {
    ServerHarness server([](ServerOptions& o) {
        ServerHarness::withStandIns(o);
        o.rateLimits.standInCalls = 3;
    });
    auto client = server.client();
    const RawRequest standIn{"GET", "/dev/social/me?access_token=made-up", {}, ""};
    for (int i = 0; i < 3; ++i) EXPECT_NE(client->send(standIn).status, 429) << i;
    const auto limited = client->send(standIn);
    EXPECT_EQ(limited.status, 429);
    EXPECT_EQ(limited.errorCode(), 8);
    // Paths that are not served, and every other endpoint, are not counted.
    EXPECT_EQ(client->send(RawRequest{"GET", "/dev/nothing", {}, ""}).status, 404);
    EXPECT_EQ(client->send(RawRequest{"GET", "/startup/version", {}, ""}).status, 200);

    server.onLoop([](ServerContext& context) { context.clock.shift(std::chrono::seconds(20)); });
    EXPECT_NE(client->send(standIn).status, 429);
    EXPECT_EQ(client->send(standIn).status, 429);
}

}  // namespace
}  // namespace server::test
