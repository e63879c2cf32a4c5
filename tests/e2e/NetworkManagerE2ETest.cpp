#include "LinkE2EFixture.h"

namespace {

using e2e::LinkE2E;
using engine::LogType;
using namespace QuorvexUtilities::ServerLink;

TEST_F(LinkE2E, AuthenticatesConnectsAndFetchesTheProfile) {
    connect();
    ASSERT_TRUE(network->session.has_value());
    EXPECT_FALSE(network->session->userId.empty());
    EXPECT_TRUE(logged(LogType::Log, "Socket connection status: True"));

    auto& users = network->proxyManager.userProxy;
    users.requestUserProfile();
    ASSERT_TRUE(until([&] { return users.user.has_value(); }));
    EXPECT_EQ(users.user->id, network->session->userId);
    EXPECT_EQ(users.user->DisplayName.rfind("Guest", 0), 0u);
    EXPECT_FLOAT_EQ(users.user->Balance, 50000);

    // An RPC without callbacks is still sent: the next profile shows its effect.
    users.updateUser("", "", "Male", "", "");
    users.user.reset();
    users.requestUserProfile();
    ASSERT_TRUE(until([&] { return users.user.has_value(); }));
    EXPECT_EQ(users.user->Gender, "Male");
    EXPECT_EQ(users.user->DisplayName.rfind("Guest", 0), 0u);  // empty strings changed nothing
}

TEST_F(LinkE2E, NotificationsArriveInOrderAndUnroutedOrBadOnesChangeNothing) {
    connect();
    std::vector<std::string> masters;
    network->proxyManager.gameProxy.onMasterReceived.subscribe(&masters,
                                                               [&](const std::string& id) { masters.push_back(id); });
    notifyMe("master", R"({"id":"first"})");
    notifyMe("lvl-up", R"({"id":"ignored"})");
    notifyMe("master", R"({"id":)");  // not JSON: only its handler ends
    notifyMe("Master", R"({"id":"wrong case"})");
    notifyMe("master", R"({"id":"second"})");
    notifyMe("master", R"({"id":"third"})");
    ASSERT_TRUE(until([&] { return masters.size() >= 3; }));
    EXPECT_EQ(masters, (std::vector<std::string>{"first", "second", "third"}));
    int errors = 0;
    for (const auto& [ty, m] : logs) errors += ty == LogType::Exception;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(logged(LogType::Log, "<color=cyan> Notification Subject: lvl-up</color>"));
}

TEST_F(LinkE2E, ThreeNotificationsBetweenTwoFramesAreHandledInTheNextFrame) {
    connect();
    std::vector<std::string> masters;
    network->proxyManager.gameProxy.onMasterReceived.subscribe(&masters,
                                                               [&](const std::string& id) { masters.push_back(id); });
    // One RPC makes the server send three notifications, before its answer.
    bool answered = false;
    const std::string me = network->session->userId;
    auto send = [&](const std::string& id) {
        network->rpc("test_notify", [&](const std::string&) { answered = true; }, nullptr,
                     R"({"user_id":")" + me + R"(","subject":"master","content":"{\"id\":\")" + id + R"(\"}"})");
    };
    send("a");
    send("b");
    send("c");
    ASSERT_TRUE(until([&] { return masters.size() == 3; }));
    EXPECT_EQ(masters, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(answered);
}

TEST_F(LinkE2E, AnApiErrorIsLoggedWithTheRpcIdAndCallsTheFailureCallback) {
    connect();
    bool failed = false;
    network->rpc("no_such_rpc", nullptr, [&] { failed = true; }, "{}");
    ASSERT_TRUE(until([&] { return failed; }));
    EXPECT_TRUE(logged(LogType::Error, "NetworkManager.RpcCall exception at call: no_such_rpc ApiError: "));
}

TEST_F(LinkE2E, ASocketClosedByTheServerBringsUpTheDisconnectSceneAndReconnectRecovers) {
    connect();
    network->rpc("test_drop", nullptr, nullptr, R"({"user_id":")" + network->session->userId + R"("})");
    ASSERT_TRUE(until([&] { return e.findScene("Disconnect") != nullptr; }));
    EXPECT_FALSE(network->isConnected());

    network->reconnect();
    ASSERT_TRUE(until([&] { return network->isConnected(); }));
    EXPECT_TRUE(network->connectedOnce);
    // The new socket carries notifications again.
    std::vector<std::string> masters;
    network->proxyManager.gameProxy.onMasterReceived.subscribe(&masters,
                                                               [&](const std::string& id) { masters.push_back(id); });
    notifyMe("master", R"({"id":"after reconnect"})");
    ASSERT_TRUE(until([&] { return !masters.empty(); }));
    EXPECT_EQ(masters.front(), "after reconnect");
}

TEST_F(LinkE2E, DisconnectWithoutASocketAndACallbackAddedAfterTheSocketWasMade) {
    network->disconnect();
    EXPECT_EQ(network->client, nullptr);

    int early = 0, late = 0;
    network->onConnectionSuccess.subscribe(&early, [&] { ++early; });
    network->connect();
    ASSERT_TRUE(until([&] { return network->socket != nullptr; }));
    network->onConnectionSuccess.subscribe(&late, [&] { ++late; });
    ASSERT_TRUE(until([&] { return early == 1; }));
    EXPECT_EQ(late, 0);
}

}  // namespace
