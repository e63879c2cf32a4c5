#include "LinkFixture.h"

#include "diagnostics/LogManager.h"

#include <filesystem>

#include <thread>

namespace {

using namespace linktest;
using engine::LogType;
using QuorvexUtilities::ServerLink::NetworkError;

using NetworkManagerTest = LinkFixture;

// Host, port and key are switched together by setBasicInfo, and the connection made afterwards
// must carry all three. A mix such as the production host with the development key would fail on
// the last lines.
TEST_F(NetworkManagerTest, SetBasicInfoFollowsIsProduction) {
    EXPECT_EQ(network->serverAddress(), "127.0.0.1:7350");
    network->setProduction(true);
    EXPECT_EQ(network->serverAddress(), "127.0.0.1:7350");  // setProduction alone changes nothing in force
    network->setBasicInfo();
    EXPECT_EQ(network->serverAddress(), "prod.example:443");
    connectNow();
    EXPECT_EQ(backend->lastConfig.host, "prod.example");
    EXPECT_EQ(backend->lastConfig.port, 443);
    EXPECT_EQ(backend->lastConfig.serverKey, "prod-key");
}

// Authentication has to come before the socket, because the socket connects with the token of the
// session that authentication gave: token-1 here.
TEST_F(NetworkManagerTest, ConnectAuthenticatesTheDeviceAndOpensTheSocket) {
    connectNow();
    EXPECT_EQ(backend->lastConfig.host, "127.0.0.1");
    EXPECT_EQ(backend->lastConfig.serverKey, "dev-key");
    EXPECT_EQ(backend->authenticatedDevices, (std::vector<std::string>{e.device().deviceId}));
    ASSERT_NE(backend->socket, nullptr);
    EXPECT_EQ(backend->socket->connectToken, "token-1");
    EXPECT_TRUE(backend->socket->appearOnline);
    EXPECT_EQ(backend->socket->timeout, std::chrono::seconds(60));
    EXPECT_TRUE(network->hasConnectedOnce());
    EXPECT_TRUE(network->isConnected());
    EXPECT_TRUE(logged(LogType::Log, "Socket connection status: True"));
    // Searches the records of all levels, not just errors, since the server key must not be
    // written anywhere. On failure the offending record is printed.
    for (const auto& l : logs) EXPECT_EQ(l.text.find("dev-key"), std::string::npos) << l.text;
}

// Without a session there is no token to connect with, so a failed authentication ends the attempt
// before a socket is made, and the subscribers to the connection are not told.
TEST_F(NetworkManagerTest, FailedAuthenticationIsAnUnhandledErrorAndMakesNoSocket) {
    // With the automatic answer off, the request stays in pendingAuth until the test fails it, so
    // the error arrives after connectNow has returned.
    backend->autoAuthenticate = false;
    int called = 0;
    // The first argument identifies the subscriber and is what unsubscribe takes later, so the
    // address of a local variable will do.
    network->onConnectionSuccess.subscribe(&called, [&] { ++called; });
    connectNow();
    backend->pendingAuth.front().fail(std::make_exception_ptr(NetworkError("host unreachable")));
    e.runFrame(0.02f);
    EXPECT_FALSE(network->hasSocket());
    EXPECT_EQ(backend->socketsMade, 0);
    EXPECT_FALSE(network->hasConnectedOnce());
    EXPECT_EQ(called, 0);
    EXPECT_EQ(lines(LogType::Exception), (std::vector<std::string>{"host unreachable"}));
}

// Differs from a failed authentication in two ways: the error is caught and written as an ordinary
// Error record, and the socket object stays with the manager. Since no connection was completed,
// hasConnectedOnce stays false.
TEST_F(NetworkManagerTest, FailedSocketConnectionIsLoggedAndKeepsTheSocket) {
    backend->autoConnect = false;
    connectNow();
    backend->socket->failConnect("timed out");
    e.runFrame(0.02f);
    EXPECT_TRUE(logged(LogType::Error, "connection failed with exception:timed out"));
    EXPECT_TRUE(logged(LogType::Log, "Socket connection status: False"));
    EXPECT_TRUE(network->hasSocket());
    EXPECT_NE(backend->socket, nullptr) << "not disposed";
    EXPECT_FALSE(network->hasConnectedOnce());
}

// Those held when the socket was made, and still held when it connects: a callback removed
// meanwhile may belong to an object that no longer exists.
TEST_F(NetworkManagerTest, ConnectionCallbacksAreThoseHeldWhenTheSocketWasMadeAndStillHeld) {
    // Holding back the connection opens a gap between making the socket and finishing the connect,
    // and the subscriber list is changed inside that gap.
    backend->autoConnect = false;
    std::vector<std::string> called;
    int early = 0, late = 0, removed = 0;
    network->onConnectionSuccess.subscribe(&early, [&] { called.push_back("early"); });
    network->onConnectionSuccess.subscribe(&removed, [&] { called.push_back("removed later"); });
    connectNow();
    network->onConnectionSuccess.subscribe(&late, [&] { called.push_back("late"); });
    network->onConnectionSuccess.unsubscribe(&removed);
    backend->socket->finishConnect();
    e.runFrame(0.02f);
    // Of the three subscribers, "late" was missing when the socket was made and "removed later"
    // was gone when it connected, which leaves the one present at both moments.
    EXPECT_EQ(called, (std::vector<std::string>{"early"}));
}

TEST_F(NetworkManagerTest, ThreeNotificationsBetweenTwoFramesAreHandledInTheNextFrameInOrder) {
    connectNow();
    std::vector<std::string> masters;
    auto& game = network->proxyManager.gameProxy;
    game.onMasterReceived.subscribe(&masters, [&](const std::string& id) { masters.push_back(id); });
    // Pushing from a second thread shows that a notification may arrive off the main thread. There
    // it is only queued; the handlers run later, inside runFrame.
    std::thread io([&] {
        for (const char* id : {"a", "b", "c"}) backend->socket->push("master", std::string("{\"id\":\"") + id + "\"}");
    });
    // Once the thread is joined all three pushes are known to be done, so the empty list on the
    // next line means that they wait for a frame, not that they are late.
    io.join();
    EXPECT_TRUE(masters.empty());
    e.runFrame(0.02f);
    EXPECT_EQ(masters, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(logged(LogType::Log, "<color=cyan> Notification Subject: master</color>"));
    EXPECT_TRUE(logged(LogType::Log, "<color=cyan> Notification Raw Content: {\"id\":\"b\"}</color>"));
}

// Notifications and actions given to Enqueue share one queue, so an action placed between two
// notifications also runs between them.
TEST_F(NetworkManagerTest, NotificationsAndQueuedActionsRunInTheOrderTheyArrivedFrameAfterFrame) {
    connectNow();
    std::vector<std::string> order;
    network->proxyManager.gameProxy.onMasterReceived.subscribe(&order, [&](const std::string& id) { order.push_back(id); });
    // A text this long is normally held on the heap, while the short ones usually fit inside the
    // string object itself, so both ways of holding text go through the queue.
    backend->socket->push("master", "{\"id\":\"first, with a text too long to be kept inline\"}");
    network->Enqueue([&] { order.push_back("action"); });
    backend->socket->push("master", "{\"id\":\"b\"}");
    e.runFrame(0.02f);
    // The second frame's entries reuse the first frame's places in the queue.
    backend->socket->push("master", "{\"id\":\"c\"}");
    e.runFrame(0.02f);
    // Nothing new is waiting for this frame. It shows that entries already handled are not run a
    // second time from their old places.
    e.runFrame(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"first, with a text too long to be kept inline", "action", "b", "c"}));
    EXPECT_TRUE(logged(LogType::Log, "<color=cyan> Notification Raw Content: {\"id\":\"c\"}</color>"));
}

// A flood is spread over frames: each frame runs at most entriesPerFrame entries, in arrival
// order, and asks for the next frame at once while some are left.
TEST_F(NetworkManagerTest, AFloodOfNotificationsRunsAtMostAFramesShareEachFrame) {
    connectNow();
    std::vector<std::string> masters;
    network->proxyManager.gameProxy.onMasterReceived.subscribe(&masters, [&](const std::string& id) { masters.push_back(id); });
    const std::size_t cap = NetworkManager::entriesPerFrame;
    // Two full shares and a remainder. Were the share 100, 207 would be sent, and the totals after
    // the three frames would be 100, 200 and 207.
    const std::size_t sent = cap * 2 + 7;
    for (std::size_t i = 0; i < sent; ++i) backend->socket->push("master", "{\"id\":\"" + std::to_string(i) + "\"}");
    // A wait of zero milliseconds asks whether a wake is pending and takes it. Left in place, it
    // could pass in the loop for a wake asked for by the frame itself.
    e.waitForWork(std::chrono::milliseconds(0));  // the pushes' wake, taken

    // The values are running totals, not the share of one frame, so the entries still queued after
    // the three frames are cap + 7, then 7, then 0.
    for (const std::size_t expected : {cap, cap * 2, sent}) {
        e.runFrame(0.02f);
        EXPECT_EQ(masters.size(), expected);
        EXPECT_EQ(network->queuedEntries(), sent - expected);
        // Woken for the next frame while entries wait; not once the flood is through.
        EXPECT_EQ(e.waitForWork(std::chrono::milliseconds(0)), expected < sent);
    }
    // The totals above would also hold for shuffled entries, so the order is checked separately,
    // stopping at the first entry out of place.
    for (std::size_t i = 0; i < masters.size(); ++i) ASSERT_EQ(masters[i], std::to_string(i));
}

// A server may send megabytes: every notification is still a record, but only its start is written.
TEST_F(NetworkManagerTest, AHugeNotificationIsLoggedByItsFirst4KiBAndItsLengthAndStaysRedacted) {
    // Written out here rather than taken from the manager, so a change of the limit there makes
    // this test fail.
    constexpr std::size_t kept = 4096;
    // The log manager is added before the pushes so that its file receives their records. Its path
    // is used at the end to measure what was written.
    auto& logFile = e.activeScene().createRoot("LogManager").add<LogManager>();
    e.runFrame(0.02f);
    connectNow();
    // The session token stands across the cut: it goes whole, not by its first bytes.
    std::string content(kept - 3, 'x');
    // The token takes up bytes 4093 to 4099 and the cut falls at 4096, after "tok". Cutting before
    // redacting would leave those three letters in the log, since the search for the whole token
    // would no longer find it.
    content += "token-1";
    // resize gives the total length, not the length added, so the content is exactly 1048576
    // bytes, the number expected in the record.
    content.resize(1 << 20, 'y');
    const std::string subject(5000, 's');
    constexpr int sent = 20;
    // Odd rounds use the long subject, so 10 of the 20 notifications have a subject that must be
    // shortened as well. No handler is needed for a notification to be logged.
    for (int i = 0; i < sent; ++i) backend->socket->push(i % 2 ? subject : "master", content);
    e.runFrame(0.02f);
    e.runFrame(0.02f);

    // 4093 untouched bytes, then the mark that replaces the whole token, then the ellipsis. The
    // length given is that of the content as received, not of the shortened text.
    const std::string expected = "<color=cyan> Notification Raw Content: " +
                                 std::string(kept - 3, 'x') + "***\u2026 1048576 bytes</color>";
    const std::string expectedSubject =
        "<color=cyan> Notification Subject: " + subject.substr(0, kept) + "\u2026 5000 bytes</color>";
    int contents = 0, subjects = 0;
    for (const auto& l : logs) {
        // The comparison counts as 0 or 1, so this counts the records that match to the last
        // character.
        contents += l.text == expected;
        subjects += l.text == expectedSubject;
        EXPECT_LT(l.text.size(), 2 * kept);
    }
    EXPECT_EQ(contents, sent);
    EXPECT_EQ(subjects, sent / 2);
    std::error_code ec;
    const auto written = std::filesystem::file_size(logFile.path, ec);
    ASSERT_FALSE(ec) << logFile.path;
    // The bound is 20 * 3 * 4096 = 245760 bytes, less than a quarter of a single notification, so
    // even one content written whole would break it.
    EXPECT_LT(written, sent * 3 * kept) << "every record, each of a few KiB";
}

// Each notification is handled on its own: an exception ends that one handler and leaves one
// Exception record, and the queue goes on.
TEST_F(NetworkManagerTest, BadContentEndsOnlyItsHandlerAndTheNextNotificationIsHandled) {
    connectNow();
    std::vector<std::string> masters;
    network->proxyManager.gameProxy.onMasterReceived.subscribe(&masters,
                                                               [&](const std::string& id) { masters.push_back(id); });
    // This text breaks off and cannot be parsed. The next one is valid JSON, but its id is a
    // number where text is required. Both must fail without raising the event.
    backend->socket->push("master", "{\"id\":");
    backend->socket->push("master", "{\"id\":7}");
    backend->socket->push("master", "{\"id\":\"ok\"}");
    e.runFrame(0.02f);
    EXPECT_EQ(masters, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(lines(LogType::Exception).size(), 2u);
}

// A subject must match a route exactly, including its case. One that matches none is passed over
// without an exception, so a backend may send subjects the client does not handle.
TEST_F(NetworkManagerTest, UnroutedAbsentAndMiscasedSubjectsHaveNoEffect) {
    connectNow();
    int raised = 0;
    auto& game = network->proxyManager.gameProxy;
    game.onMasterReceived.subscribe(&raised, [&](const std::string&) { ++raised; });
    for (const char* subject : {"lvl-up", "player-exp", "left_table", "lobby-timer-start", "lobby-timer-cancel",
                                "player-ready", "game-started", "timer-to-start", "change-owner", "invite-removed",
                                "Master", "MASTER", ""})
        backend->socket->push(subject, "{\"id\":\"x\"}");
    e.runFrame(0.02f);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(lines(LogType::Exception).empty());
    // The same subscriber does hear the proper subject, which shows that the zero above comes from
    // the routing and not from a subscription that never worked. The two calls also show that it
    // stays subscribed.
    notify("master", "{\"id\":\"x\"}");
    notify("master", "{\"id\":\"y\"}");
    EXPECT_EQ(raised, 2);
}

// rpc goes through the client and not over the socket, unlike command further down. Either
// callback may be null.
TEST_F(NetworkManagerTest, RpcAnswerGoesToTheSuccessCallbackOnTheMainThread) {
    connectNow();
    std::string got;
    network->rpc("user_profile", [&](const std::string& p) { got = p; }, nullptr, "{}");
    ASSERT_EQ(backend->rpcs.size(), 1u);
    EXPECT_EQ(backend->rpcs[0].id, "user_profile");
    EXPECT_EQ(backend->rpcs[0].payload, "{}");
    EXPECT_FALSE(backend->rpcs[0].overSocket);
    answer(0, "{\"id\":\"u\"}");
    EXPECT_EQ(got, "{\"id\":\"u\"}");
}

TEST_F(NetworkManagerTest, RpcApiErrorIsLoggedAndCallsTheFailureCallback) {
    connectNow();
    int failures = 0;
    network->rpc("join_room", nullptr, [&] { ++failures; }, "{\"code\":\"1\"}");
    network->rpc("bet", nullptr, nullptr, "{}");  // neither callback: still sent, still logged
    refuse(0, 404, 5, "table not found");
    refuse(1, 400, 9, "not your turn");
    // Both calls were refused but only the first gave a failure callback. The second must still
    // leave its own Error record, as the list below shows.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(lines(LogType::Error),
              (std::vector<std::string>{
                  "NetworkManager.RpcCall exception at call: join_room ApiError: table not found (HTTP 404, code 5)",
                  "NetworkManager.RpcCall exception at call: bet ApiError: not your turn (HTTP 400, code 9)"}));
}

// The plain failure callback takes no argument. This variant hands over the ApiError, so the
// caller can tell one refusal from another. The code passed is the backend's 9, not the HTTP
// status 400.
TEST_F(NetworkManagerTest, ARefusalReachesItsCallbackWithTheBackendsCodeAndMessage) {
    connectNow();
    std::vector<std::pair<int, std::string>> refusals;
    const auto refused = [&](const QuorvexUtilities::ServerLink::ApiError& error) { refusals.emplace_back(error.code, error.message); };
    network->rpcWithRefusal("claim_countdown", nullptr, refused, "{}");
    network->rpcWithRefusal("claim_luckywheel", nullptr, refused, "{}");
    network->rpcWithRefusal("luckywheel", nullptr, refused, "{}");
    refuse(0, 400, 9, "the countdown has not ended yet");
    answer(1, "{}");
    // The three calls end in the three possible ways: refused, answered, and lost without an
    // answer from the backend.
    backend->rpcs[2].answer.fail(std::make_exception_ptr(NetworkError("connection reset")));
    e.runFrame(0.02f);
    EXPECT_EQ(refusals, (std::vector<std::pair<int, std::string>>{{9, "the countdown has not ended yet"}}))
        << "an answer and a lost call are no refusal";
    EXPECT_EQ(lines(LogType::Error),
              std::vector<std::string>{"NetworkManager.RpcCall exception at call: claim_countdown ApiError: the countdown "
                                       "has not ended yet (HTTP 400, code 9)"});
}

// A lost connection is not a refusal, so neither callback runs and the error ends up as an
// Exception record. A caller that waits for one of its two callbacks must reckon with getting
// neither.
TEST_F(NetworkManagerTest, RpcWithoutAnApiAnswerIsAnUnhandledErrorAndCallsNoCallback) {
    connectNow();
    int calls = 0;
    network->rpc("ready", [&](const std::string&) { ++calls; }, [&] { ++calls; }, "{}");
    backend->rpcs[0].answer.fail(std::make_exception_ptr(NetworkError("connection reset")));
    e.runFrame(0.02f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(lines(LogType::Exception), (std::vector<std::string>{"connection reset"}));
}

TEST_F(NetworkManagerTest, RpcBeforeConnectingIsAnUnhandledError) {
    network->rpc("ready", nullptr, nullptr, "{}");
    EXPECT_TRUE(backend->rpcs.empty());
    // No frame is run before this check: the exception is recorded during the rpc call itself, and
    // nothing reaches the backend.
    EXPECT_EQ(lines(LogType::Exception).size(), 1u);
}

// disconnect may be called before any connection was made. It leaves the manager as it was: no
// socket, no client, no session.
TEST_F(NetworkManagerTest, DisconnectWithoutSocketOnlyEmptiesTheConnection) {
    network->disconnect();
    EXPECT_FALSE(network->hasSocket());
    EXPECT_EQ(backend->liveClients, 0);
    EXPECT_EQ(network->currentSession(), nullptr);
    EXPECT_FALSE(network->hasConnectedOnce());
}

TEST_F(NetworkManagerTest, DisconnectClosesTheSocketWithoutBringingUpTheDisconnectScene) {
    connectNow();
    auto* socket = backend->socket;
    network->disconnect();
    EXPECT_EQ(backend->socket, nullptr);  // disposed
    EXPECT_FALSE(network->hasSocket());
    EXPECT_EQ(backend->liveClients, 0);
    EXPECT_EQ(network->currentSession(), nullptr);
    (void)socket;
    // Two frames are needed for the Disconnect scene to appear after a drop, as the next test
    // shows, so its absence counts only after two. hasConnectedOnce outlives a deliberate
    // disconnect.
    e.runFrame(0.02f);
    e.runFrame(0.02f);
    EXPECT_EQ(e.findScene("Disconnect"), nullptr);
    EXPECT_TRUE(network->hasConnectedOnce());
}

TEST_F(NetworkManagerTest, ASocketClosedByTheServerAfterAConnectionLoadsTheDisconnectSceneOnTop) {
    // Menu is there to show that Disconnect is loaded beside the running scene instead of
    // replacing it.
    e.registerScene("Menu", [](engine::Scene& s) { s.createRoot("Menu"); });
    e.loadScene("Menu");
    connectNow();
    backend->socket->drop();
    e.runFrame(0.02f);  // the closed event is handled
    e.runFrame(0.02f);  // the scene arrives
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"Menu", "Disconnect"}));
}

TEST_F(NetworkManagerTest, PauseBringsUpTheDisconnectSceneOnlyAfterAConnectionAndWhileDown) {
    // A direct call before any connection, which must do nothing: the scene needs a connection
    // that was once made and is now down.
    network->checkForcedDisconnect();
    e.setApplicationPaused(true);
    e.runFrame(0.02f);
    EXPECT_EQ(e.findScene("Disconnect"), nullptr);  // never connected

    connectNow();
    e.setApplicationPaused(true);
    e.runFrame(0.02f);
    EXPECT_EQ(e.findScene("Disconnect"), nullptr);  // socket up

    // With the handler in place the drop itself would load the scene, as in the test above, and
    // the pause at the end would prove nothing.
    backend->socket->removeClosedHandler(network);  // down, without the closed event's own check
    backend->socket->drop();
    e.setApplicationPaused(false);
    e.runFrame(0.02f);
    EXPECT_EQ(e.findScene("Disconnect"), nullptr);  // resuming does nothing
    e.setApplicationPaused(true);
    e.runFrame(0.02f);
    EXPECT_NE(e.findScene("Disconnect"), nullptr);
}

TEST_F(NetworkManagerTest, ReconnectMakesANewClientSessionAndSocketAndConnectedOnceStays) {
    connectNow();
    backend->socket->drop();
    // A different token lets the check below tell a newly authenticated session from the old one
    // kept by mistake.
    backend->sessionToGive.token = "token-2";
    network->reconnect();
    e.runFrame(0.02f);
    EXPECT_EQ(backend->clientsMade, 2);
    EXPECT_EQ(backend->socketsMade, 2);
    EXPECT_EQ(network->currentSession()->token, "token-2");
    EXPECT_TRUE(network->hasConnectedOnce());
    EXPECT_TRUE(network->isConnected());
}

// The counterpart of rpc: it takes no callbacks and travels over the socket, so the socket must be
// up.
TEST_F(NetworkManagerTest, CommandSendsOverTheSocketAndIgnoresTheAnswer) {
    connectNow();
    network->command("ready", "{}");
    ASSERT_EQ(backend->rpcs.size(), 1u);
    EXPECT_TRUE(backend->rpcs[0].overSocket);
}

// Needs no connection, since the queue is run by frames alone. The task stays open until its
// action has run; an exception from the action is kept in the task and thrown by get, not out of
// the frame.
TEST_F(NetworkManagerTest, EnqueueAsyncCompletesAfterTheActionRanOrWithItsError) {
    int ran = 0;
    auto ok = network->EnqueueAsync([&] { ++ran; });
    auto bad = network->EnqueueAsync([] { throw std::runtime_error("nope"); });
    EXPECT_FALSE(ok.isDone());
    e.runFrame(0.02f);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ok.get());
    EXPECT_THROW(bad.get(), std::runtime_error);
}

TEST_F(NetworkManagerTest, FriendOperationsLogApiErrorsWithTheirPrefixes) {
    connectNow();
    int ok = 0, failed = 0;
    network->addFriend("p", [&] { ++ok; }, [&] { ++failed; });
    network->removeFriend("q", [&] { ++ok; }, [&] { ++failed; });
    ASSERT_EQ(backend->friendCalls.size(), 2u);
    EXPECT_EQ(backend->friendCalls[0].ids, (std::vector<std::string>{"p"}));
    backend->friendCalls[0].result.complete({});
    // Add and remove are settled differently in the same frame, so the counts show that each
    // result goes to the callbacks of its own call.
    backend->friendCalls[1].result.fail(std::make_exception_ptr(ApiError(404, 5, "no such user")));
    e.runFrame(0.02f);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(lines(LogType::Error),
              (std::vector<std::string>{"RemoveFriend exception:ApiError: no such user (HTTP 404, code 5)"}));
}

TEST_F(NetworkManagerTest, FacebookLoginTreatsAnAlreadyLinkedAccountAsSuccess) {
    connectNow();
    // A null outcome means the backend accepted. callbacks and failures are the counts expected
    // for that row alone, and taskFails tells whether the returned task ends with the error.
    struct Case {
        std::exception_ptr outcome;
        int callbacks, failures;
        bool taskFails;
    };
    // The 409 row counts as a success. Another refusal runs the failure callback and still
    // completes the task normally, while a network error runs neither callback and is left in the
    // task for the caller to find.
    const Case cases[] = {
        {nullptr, 1, 0, false},
        {std::make_exception_ptr(ApiError(409, 6, "linked to another user")), 1, 0, false},
        {std::make_exception_ptr(ApiError(401, 16, "bad token")), 0, 1, false},
        {std::make_exception_ptr(NetworkError("unreachable")), 0, 0, true},
    };
    for (const auto& c : cases) {
        int callbacks = 0, failures = 0;
        auto task = network->facebookLogin("fb-token", [&] { ++callbacks; }, [&] { ++failures; });
        EXPECT_EQ(backend->friendCalls.back().kind, "link");
        settleFriendCall(c.outcome);
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_EQ(failures, c.failures);
        ASSERT_TRUE(task.isDone());
        if (c.taskFails) EXPECT_THROW(task.get(), NetworkError);
        else EXPECT_NO_THROW(task.get());
    }
    EXPECT_TRUE(lines(LogType::Error).empty());
}

// Unlike the login above, a network error also reaches the failure callback here, so the caller is
// told in all three cases. The two failures differ in the log text.
TEST_F(NetworkManagerTest, ImportFriendsTellsTheCallerHowItWentAndLogsEveryError) {
    connectNow();
    struct Case {
        const char* what;
        std::exception_ptr outcome;
        int successes, failures;
        const char* log;  // the ordinary message it leaves, if any
    };
    const Case cases[] = {
        {"imported", nullptr, 1, 0, nullptr},
        {"refused", std::make_exception_ptr(ApiError(400, 3, "bad")), 0, 1,
         "Import friends API exception response:ApiError: bad (HTTP 400, code 3)"},
        {"unreachable", std::make_exception_ptr(NetworkError("down")), 0, 1,
         "Import friends general exception:NetworkError: down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one connection and one log, so the lines of the case before must go, or
        // they would be counted again.
        logs.clear();
        int successes = 0, failures = 0;
        network->importFriends("fb-token", [&] { ++successes; }, [&] { ++failures; });
        EXPECT_EQ(backend->friendCalls.back().kind, "import");
        EXPECT_EQ(backend->friendCalls.back().token, "fb-token");
        settleFriendCall(c.outcome);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(failures, c.failures);
        std::vector<std::string> importLogs;
        for (const auto& line : lines(LogType::Log))
            if (line.starts_with("Import friends")) importLogs.push_back(line);
        EXPECT_EQ(importLogs, c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{});
        EXPECT_TRUE(lines(LogType::Error).empty());
    }
}

// Having no session is treated like any other failure of the import: the failure callback runs,
// whereas rpc without a connection calls nobody.
TEST_F(NetworkManagerTest, ImportFriendsWithoutASessionFailsToTheCaller) {
    int successes = 0, failures = 0;
    network->importFriends("fb-token", [&] { ++successes; }, [&] { ++failures; });
    e.runFrame(0.02f);
    EXPECT_TRUE(backend->friendCalls.empty());
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(logged(LogType::Log, "Import friends general exception:NetworkError: not connected to the game backend"));
}

// The first manager stays the Instance, and the root added by the later scene is gone after a
// frame, so a scene that brings its own manager does not replace the connection in use.
TEST_F(NetworkManagerTest, ASecondNetworkManagerFromALaterSceneRemovesItself) {
    e.registerScene("Later", [](engine::Scene& s) { s.createRoot("NetworkManager").add<NetworkManager>(); });
    e.loadScene("Later");
    e.runFrame(0.02f);
    EXPECT_EQ(NetworkManager::Instance, network);
    EXPECT_EQ(e.findScene("Later")->find("NetworkManager"), nullptr);
}

}  // namespace
