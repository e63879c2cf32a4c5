/*
 * Exercises the network manager against a running backend: sign-in and profile, delivery of
 * notifications, a failing call, a dropped socket and the timing of subscriptions. The tests
 * mostly connect first, send a request, then run until() an observable change before checking the
 * result, since answers arrive asynchronously. Notifications go into a queue when they arrive and
 * reach the subscribers when a frame runs, which is why one test holds frames back to look at the
 * queue itself.
 */
#include "LinkE2EFixture.h"

namespace {

using e2e::LinkE2E;
using engine::LogType;
using namespace QuorvexUtilities::ServerLink;

TEST_F(LinkE2E, AuthenticatesConnectsAndFetchesTheProfile) {
    connect();
    ASSERT_TRUE(network->currentSession() != nullptr);
    EXPECT_FALSE(network->currentSession()->userId.empty());
    EXPECT_TRUE(logged(LogType::Log, "Socket connection status: True"));

    auto& users = network->proxyManager.userProxy;
    users.requestUserProfile();
    ASSERT_TRUE(until([&] { return users.user.has_value(); }));
    EXPECT_EQ(users.user->id, network->currentSession()->userId);
    EXPECT_EQ(users.user->DisplayName.rfind("Guest", 0), 0u);
    // A new account's coins, plus the first day's reward granted by this first profile.
    EXPECT_EQ(users.user->DailyReward.day, 1);
    // The comparison is strict: exactly 50000 fails, so the balance has to include something on
    // top.
    EXPECT_GT(users.user->Balance, 50000);

    // Empty strings leave the other fields as they are; the answer is the whole profile.
    users.updateUser("", "", "Male", "", "");
    // The profile is already present from the first request, so the wait has to be on the changed
    // field and not on has_value().
    ASSERT_TRUE(until([&] { return users.user->Gender == "Male"; }));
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
    // "third" is sent last and order is kept, so once three ids are in, the unrouted and broken
    // messages sent before it have been dealt with too.
    ASSERT_TRUE(until([&] { return masters.size() >= 3; }));
    EXPECT_EQ(masters, (std::vector<std::string>{"first", "second", "third"}));
    int errors = 0;
    // Each comparison adds 0 or 1. The total must be exactly 1, for the broken JSON; the unknown
    // subject and the wrongly cased one raise no exception.
    for (const auto& [ty, m] : logs) errors += ty == LogType::Exception;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(logged(LogType::Log, "<color=cyan> Notification Subject: lvl-up</color>"));
}

TEST_F(LinkE2E, ThreeNotificationsBetweenTwoFramesAreHandledInTheNextFrame) {
    connect();
    std::vector<std::string> masters;
    network->proxyManager.gameProxy.onMasterReceived.subscribe(&masters,
                                                               [&](const std::string& id) { masters.push_back(id); });
    // An empty queue at the start makes the later count of three belong to these requests alone.
    ASSERT_EQ(network->queuedEntries(), 0u);
    // Over the socket the three requests keep their order; no frame runs while they arrive.
    const std::string me = network->currentSession()->userId;
    // The content is JSON inside a JSON string, hence the escaped quotes: for "a" the subscriber's
    // side receives {"id":"a"}.
    for (const char* id : {"a", "b", "c"})
        network->command("test_notify", R"({"user_id":")" + me + R"(","subject":"master","content":"{\"id\":\")" +
                                            id + R"(\"}"})");
    // Waits in slices of up to 50 ms without running a frame, which would empty the queue. The 10
    // s deadline turns a lost message into a failed count below instead of a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (network->queuedEntries() < 3 && std::chrono::steady_clock::now() < deadline)
        e.waitForWork(std::chrono::milliseconds(50));
    ASSERT_EQ(network->queuedEntries(), 3u);
    EXPECT_TRUE(masters.empty());
    // One frame must hand over the whole queue in order; handling one entry per frame would leave
    // only "a" here.
    e.runFrame(0.02f);
    // Gathers the raw notification log lines, printed only if the order check fails.
    std::string seen;
    for (const auto& [ty, m] : logs)
        if (m.find("Notification Raw Content") != std::string::npos) seen += m + "\n";
    EXPECT_EQ(masters, (std::vector<std::string>{"a", "b", "c"})) << seen;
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
    // Asks the backend to drop this user's socket, so the client meets a closure it did not start.
    network->rpc("test_drop", nullptr, nullptr, R"({"user_id":")" + network->currentSession()->userId + R"("})");
    ASSERT_TRUE(until([&] { return e.findScene("Disconnect") != nullptr; }));
    EXPECT_FALSE(network->isConnected());

    network->reconnect();
    ASSERT_TRUE(until([&] { return network->isConnected(); }));
    EXPECT_TRUE(network->hasConnectedOnce());
    // The new socket carries notifications again.
    std::vector<std::string> masters;
    // Subscribed only after the reconnect, so an id in the list must have come over the new
    // socket.
    network->proxyManager.gameProxy.onMasterReceived.subscribe(&masters,
                                                               [&](const std::string& id) { masters.push_back(id); });
    notifyMe("master", R"({"id":"after reconnect"})");
    ASSERT_TRUE(until([&] { return !masters.empty(); }));
    EXPECT_EQ(masters.front(), "after reconnect");
}

TEST_F(LinkE2E, DisconnectWithoutASocketAndACallbackAddedAfterTheSocketWasMade) {
    network->disconnect();
    EXPECT_FALSE(network->hasSocket());
    EXPECT_EQ(network->currentSession(), nullptr);

    int early = 0, late = 0;
    network->onConnectionSuccess.subscribe(&early, [&] { ++early; });
    network->connect();
    // Stops in the gap where the socket exists but success has not yet been reported. A callback
    // added here is not called for this connection, while the one added before connect() is called
    // once.
    ASSERT_TRUE(until([&] { return network->hasSocket(); }));
    network->onConnectionSuccess.subscribe(&late, [&] { ++late; });
    ASSERT_TRUE(until([&] { return early == 1; }));
    EXPECT_EQ(late, 0);
}

}  // namespace
