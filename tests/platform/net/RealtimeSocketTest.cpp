// The realtime socket against the scripted server: the upgrade, notifications, RPC by cid,
// keep-alive, every way a socket ends, and the events each one raises.

#include "TransportTestSupport.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

namespace transporttest {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// Counts the socket's events, safely for the I/O thread that raises them.
struct EventLog {
    explicit EventLog(Waiter& w) : waiter(w) {}

    // The log's own address is the key for all three handlers, and each captures `this`, so the
    // log has to outlive the socket it is attached to. Notifications are copied into the list, as
    // the reference passed in belongs to the caller.
    void attach(RealtimeSocket& socket) {
        socket.addNotificationHandler(this, [this](const Notification& n) { waiter.note([&] { notifications.push_back(n); }); });
        socket.addConnectedHandler(this, [this] { waiter.note([&] { ++connected; }); });
        socket.addClosedHandler(this, [this] { waiter.note([&] { ++closed; }); });
    }

    // The predicate reads the counters through the same waiter that guards their changes, so tests
    // should look at them here while events may still arrive.
    template <typename Predicate>
    bool until(Predicate predicate, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return waiter.until(predicate, timeout);
    }

    Waiter& waiter;
    std::vector<Notification> notifications;
    int connected = 0;
    int closed = 0;
};

class RealtimeSocketTest : public ::testing::Test {
protected:
    // Some tests call this a second time. The timings are handed over when the client is made, so
    // changing them later has no effect until the client and socket are built again. Such a test
    // first resets the socket and then the client.
    void SetUp() override {
        client = makeBackendClient(configFor(server, waiter), timings);
        socket = client->createSocket();
        events.attach(*socket);
    }

    // Connects and waits for the server to hold the socket.
    void connectSocket() {
        // The ASSERT macros need a function returning void, and a failure here leaves only this
        // helper, not the test that called it.
        auto result = socket->connect(session, true, std::chrono::seconds(5));
        ASSERT_TRUE(waiter.done(result));
        ASSERT_NO_THROW(result.get());
        // The client's result and the server's own view are separate events on separate threads.
        // Tests push frames straight after this, so the server must already hold the socket.
        ASSERT_TRUE(server.waitForSocket());
    }

    // Waits for the frames the client has sent to reach `count` and returns the last one.
    json frameNumber(std::size_t count) {
        // The count covers all frames since the server started, beginning at 1: frameNumber(2)
        // returns frames[1]. A function with a return value cannot use ASSERT, so too few frames
        // give a null JSON value.
        EXPECT_TRUE(server.waitForFrames(count));
        const auto frames = server.frames();
        return frames.size() >= count ? json::parse(frames[count - 1]) : json();
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // socket goes before the client, and both go before the event log and waiter that their
    // handlers use.
    FakeServer server;
    Waiter waiter;
    EventLog events{waiter};
    TransportTimings timings;
    Session session = testSession();
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<RealtimeSocket> socket;
};

TEST_F(RealtimeSocketTest, ConnectUpgradesWithTheTokenInTheQueryAndRaisesConnected) {
    EXPECT_FALSE(socket->isConnected());
    connectSocket();
    EXPECT_TRUE(socket->isConnected());
    // The connected event is awaited on its own, because a completed connect result does not show
    // that the handler has run yet.
    EXPECT_TRUE(events.until([&] { return events.connected == 1; }));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/ws?lang=en&status=true&token=" + session.token);
    EXPECT_EQ(requests[0].header("upgrade"), "websocket");
    EXPECT_EQ(events.closed, 0);
}

TEST_F(RealtimeSocketTest, AppearingOfflineSaysSoInTheQuery) {
    auto result = socket->connect(session, false, std::chrono::seconds(5));
    ASSERT_TRUE(waiter.done(result));
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_THAT(server.requests()[0].target, HasSubstr("status=false"));
}

TEST_F(RealtimeSocketTest, OneEnvelopeWithThreeNotificationsIsDeliveredInOrder) {
    connectSocket();
    // The outer `notifications` names the kind of envelope and the inner one holds the list.
    // `content` is itself JSON kept as a string and must reach the handler unparsed. The third
    // entry leaves out the optional fields, so its code is expected to be 0.
    const json envelope = {{"notifications",
                            {{"notifications",
                              {{{"id", "n-1"},
                                {"subject", "ROOM_JOINED"},
                                {"content", R"({"seat":2})"},
                                {"code", 1},
                                {"sender_id", ""},
                                {"create_time", "2024-05-01T10:00:00Z"},
                                {"persistent", false}},
                               {{"id", "n-2"},
                                {"subject", "GAME_STARTED"},
                                {"content", "{}"},
                                {"code", 2},
                                {"sender_id", "u-7"},
                                {"create_time", "2024-05-01T10:00:01Z"},
                                {"persistent", true}},
                               {{"id", "n-3"}, {"subject", "CARDS_DEALT"}, {"content", R"({"cards":[1,2]})"}}}}}}};
    server.push(envelope.dump());
    ASSERT_TRUE(events.until([&] { return events.notifications.size() == 3; }));
    // Reading the list directly is fine here, because all three entries have arrived and the
    // server pushes nothing more.
    const auto& n = events.notifications;
    EXPECT_EQ(n[0].id, "n-1");
    EXPECT_EQ(n[0].subject, "ROOM_JOINED");
    EXPECT_EQ(n[0].content, R"({"seat":2})");
    EXPECT_EQ(n[0].code, 1);
    EXPECT_EQ(n[0].createTime, "2024-05-01T10:00:00Z");
    EXPECT_FALSE(n[0].persistent);
    EXPECT_EQ(n[1].subject, "GAME_STARTED");
    EXPECT_EQ(n[1].senderId, "u-7");
    EXPECT_TRUE(n[1].persistent);
    EXPECT_EQ(n[2].subject, "CARDS_DEALT");
    EXPECT_EQ(n[2].content, R"({"cards":[1,2]})");
    EXPECT_EQ(n[2].code, 0);
}

TEST_F(RealtimeSocketTest, FramesThatAreNotEnvelopesAreSkipped) {
    connectSocket();
    server.push("not json at all");
    server.push("[1,2,3]");
    // Frames arrive in order, so receiving this one shows that the two before it were passed over
    // without ending the socket. No extra delay is needed to prove it.
    server.push(R"({"notifications":{"notifications":[{"subject":"AFTER","content":"{}"}]}})");
    ASSERT_TRUE(events.until([&] { return events.notifications.size() == 1; }));
    EXPECT_EQ(events.notifications[0].subject, "AFTER");
    EXPECT_TRUE(socket->isConnected());
}

// The backend's own cap: a frame of 1 MiB is read, a larger one ends the socket unread.
TEST_F(RealtimeSocketTest, AFrameOfOneMiBIsReadAndALargerOneEndsTheSocket) {
    connectSocket();
    const std::string head = R"({"notifications":{"notifications":[{"subject":"BIG","content":")", tail = R"("}]}})";
    const std::size_t cap = 1 << 20;
    // The padding makes the whole frame exactly 1,048,576 bytes. The head has 63 and the tail 5,
    // which leaves 1,048,508 for the content.
    server.push(head + std::string(cap - head.size() - tail.size(), 'x') + tail);
    ASSERT_TRUE(events.until([&] { return events.notifications.size() == 1; }, std::chrono::seconds(20)));
    EXPECT_EQ(events.notifications[0].content.size(), cap - head.size() - tail.size());
    EXPECT_TRUE(socket->isConnected());

    // One more `x` takes the frame a single byte over the cap. It must raise the closed event and
    // never reach the notification handler, so the list stays at one entry.
    server.push(head + std::string(cap + 1 - head.size() - tail.size(), 'x') + tail);
    ASSERT_TRUE(events.until([&] { return events.closed == 1; }, std::chrono::seconds(20)));
    EXPECT_FALSE(socket->isConnected());
    EXPECT_EQ(events.notifications.size(), 1u);
}

TEST_F(RealtimeSocketTest, SocketRpcIsAnsweredByCid) {
    connectSocket();
    auto first = socket->rpc("join_room", R"({"room":1})");
    auto second = socket->rpc("leave_room", "{}");
    // Both calls are left open at once. The frames arrive in the order they were sent, so the
    // first belongs to join_room and the second to leave_room.
    const json a = frameNumber(1);
    const json b = frameNumber(2);
    EXPECT_EQ(a["rpc"], (json{{"id", "join_room"}, {"payload", R"({"room":1})"}}));
    EXPECT_EQ(b["rpc"], (json{{"id", "leave_room"}, {"payload", "{}"}}));
    // The test fixes only that a cid is a string and differs between open calls. It is read back
    // from the frames, so the way it is made can change.
    ASSERT_TRUE(a["cid"].is_string());
    ASSERT_TRUE(b["cid"].is_string());
    EXPECT_NE(a["cid"], b["cid"]);

    // Answered out of order: each result gets its own answer.
    server.push(json{{"cid", b["cid"]}, {"error", {{"code", 9}, {"message", "not seated"}}}}.dump());
    server.push(json{{"cid", a["cid"]}, {"rpc", {{"id", "join_room"}, {"payload", R"({"ok":true})"}}}}.dump());
    ASSERT_TRUE(waiter.done(first));
    ASSERT_TRUE(waiter.done(second));
    EXPECT_EQ(first.get().id, "join_room");
    EXPECT_EQ(first.get().payload, R"({"ok":true})");
    const auto error = errorOf<ApiError>(second);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, 9);
    EXPECT_EQ(error->message, "not seated");
    // This error came in a socket envelope and not in an HTTP response, so there is no status and
    // the field stays 0.
    EXPECT_EQ(error->httpStatus, 0);
}

TEST_F(RealtimeSocketTest, SocketRpcWithoutAConnectionFails) {
    // SetUp creates the socket without connecting it. The call must complete with an error and not
    // wait for some later connection.
    auto result = socket->rpc("x", "{}");
    ASSERT_TRUE(waiter.done(result));
    errorOf<NetworkError>(result);
}

TEST_F(RealtimeSocketTest, UnansweredSocketRpcTimesOut) {
    // The fixture's client already has the default timings, so it is rebuilt. The socket goes
    // first, as it came from that client.
    socket.reset();
    client.reset();
    timings.requestTimeout = std::chrono::milliseconds(200);
    SetUp();
    connectSocket();
    auto result = socket->rpc("never", "{}");
    ASSERT_TRUE(waiter.done(result));
    errorOf<NetworkError>(result);
    // A timed-out call fails alone and the link stays up for others.
    EXPECT_TRUE(socket->isConnected());
}

TEST_F(RealtimeSocketTest, KeepAlivePingsGoOutAndWebSocketPingsAreAnswered) {
    socket.reset();
    client.reset();
    timings.keepAliveInterval = std::chrono::milliseconds(50);
    SetUp();
    connectSocket();
    // Two mechanisms are checked. The client's keep-alive is a text envelope with a cid and an
    // empty `ping` object, whereas server.ping() sends a WebSocket control frame, which must be
    // answered with a pong.
    const json ping = frameNumber(1);
    EXPECT_TRUE(ping["cid"].is_string());
    EXPECT_EQ(ping["ping"], json::object());
    server.ping();
    EXPECT_TRUE(server.waitForPong());
}

TEST_F(RealtimeSocketTest, AServerHeardFromNoLongerIsTakenForLost) {
    socket.reset();
    client.reset();
    timings.keepAliveInterval = std::chrono::milliseconds(50);
    // The idle time spans several keep-alive intervals, so pings do go out before it ends. Sending
    // them must not count as hearing from the server, or the link would never be given up.
    timings.idleTimeout = std::chrono::milliseconds(300);
    SetUp();
    connectSocket();
    // The fake server answers no keep-alive, so after the idle time the link counts as lost.
    ASSERT_TRUE(events.until([&] { return events.closed == 1; }));
    EXPECT_FALSE(socket->isConnected());
    EXPECT_TRUE(server.waitForSocketEnd());
}

TEST_F(RealtimeSocketTest, EveryWayTheServerEndsTheSocketRaisesClosedOnce) {
    struct Case {
        std::string name;
        std::function<void(FakeServer&)> end;
    };
    const std::vector<Case> cases = {
        {"close frame", [](FakeServer& s) { s.closeSocket(); }},
        {"connection dropped", [](FakeServer& s) { s.dropSocket(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own server, waiter and log, so the counts start at zero. They are
        // declared before the client and socket and therefore outlive them.
        FakeServer backend;
        Waiter w;
        EventLog log(w);
        auto backendClient = makeBackendClient(configFor(backend, w), {});
        auto s = backendClient->createSocket();
        log.attach(*s);
        auto connected = s->connect(session, true, std::chrono::seconds(5));
        ASSERT_TRUE(w.done(connected));
        ASSERT_TRUE(backend.waitForSocket());
        auto pending = s->rpc("pending", "{}");
        // The call must have reached the server before the link ends; only then is it certain to
        // be waiting for an answer.
        ASSERT_TRUE(backend.waitForFrames(1));

        c.end(backend);
        ASSERT_TRUE(log.until([&] { return log.closed == 1; }));
        EXPECT_FALSE(s->isConnected());
        ASSERT_TRUE(w.done(pending));
        errorOf<NetworkError>(pending);
        // Nothing more comes of it, even when the client ends.
        backendClient.reset();
        EXPECT_EQ(log.closed, 1);
        EXPECT_EQ(log.connected, 1);
    }
}

TEST_F(RealtimeSocketTest, CloseClosesGracefullyAndRaisesClosed) {
    connectSocket();
    socket->close();
    // The socket counts as disconnected as soon as close() returns, before the closed event has
    // been awaited or the server has seen the end.
    EXPECT_FALSE(socket->isConnected());
    ASSERT_TRUE(events.until([&] { return events.closed == 1; }));
    EXPECT_TRUE(server.waitForSocketEnd());
    auto after = socket->rpc("late", "{}");
    ASSERT_TRUE(waiter.done(after));
    errorOf<NetworkError>(after);
}

TEST_F(RealtimeSocketTest, ASocketConnectsAgainAfterClose) {
    connectSocket();
    socket->close();
    // Both ends of the old link are awaited before connecting again, so that no late event from it
    // is mixed up with the new one.
    ASSERT_TRUE(events.until([&] { return events.closed == 1; }));
    ASSERT_TRUE(server.waitForSocketEnd());
    auto again = socket->connect(session, true, std::chrono::seconds(5));
    ASSERT_TRUE(waiter.done(again));
    EXPECT_NO_THROW(again.get());
    EXPECT_TRUE(socket->isConnected());
    // The handlers stay attached across connections, so the count goes on from 1 to 2.
    EXPECT_TRUE(events.until([&] { return events.connected == 2; }));
    EXPECT_TRUE(server.waitForSocket());
    EXPECT_EQ(server.socketsAccepted(), 2);
}

TEST_F(RealtimeSocketTest, ConnectingTwiceFailsTheSecond) {
    connectSocket();
    auto second = socket->connect(session, true, std::chrono::seconds(5));
    ASSERT_TRUE(waiter.done(second));
    errorOf<NetworkError>(second);
    // The refused second attempt must leave the first connection as it was.
    EXPECT_TRUE(socket->isConnected());
}

TEST_F(RealtimeSocketTest, ARemovedClosedHandlerIsNotCalled) {
    int kept = 0;
    int removed = 0;
    // Handlers are told apart by the address of their key, not its value. Both keys hold 0 and are
    // still different.
    const int keptKey = 0;
    const int removedKey = 0;
    socket->addClosedHandler(&keptKey, [&] { waiter.note([&] { ++kept; }); });
    socket->addClosedHandler(&removedKey, [&] { waiter.note([&] { ++removed; }); });
    socket->removeClosedHandler(&removedKey);
    connectSocket();
    server.closeSocket();
    ASSERT_TRUE(waiter.until([&] { return kept == 1 && events.closed == 1; }));
    // The two awaited handlers do not show that a third is not still to come. Destroying the
    // socket and client first means `removed` is read when nothing is left to raise it.
    socket.reset();
    client.reset();
    EXPECT_EQ(removed, 0);
}

// Silent, or answering a byte at a time: the same time, the same words.
TEST_F(RealtimeSocketTest, AnUpgradeThatNeverCompletesTimesOut) {
    std::string silent;
    // The same socket is used in every round, so a connect that timed out must also leave it able
    // to try again.
    for (const auto& c : kUnfinishedUpgrades) {
        SCOPED_TRACE(c.what);
        server.setUpgrade(c.mode, c.answer);
        auto result = socket->connect(session, true, std::chrono::seconds(1));
        // The wait is longer than the one second given to connect, so it is connect's own limit
        // that has to end the attempt.
        ASSERT_TRUE(waiter.done(result, std::chrono::seconds(5)));
        const auto error = errorOf<NetworkError>(result);
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(error->what(), HasSubstr("timed out"));
        // The token is part of the upgrade's query, so a message that quoted the full target would
        // reveal it.
        EXPECT_THAT(error->what(), Not(HasSubstr(session.token)));
        if (silent.empty()) silent = error->what();
        else EXPECT_EQ(error->what(), silent);
        EXPECT_FALSE(socket->isConnected());
        // A link that never opened raises neither event; the failure is told through the result
        // alone.
        EXPECT_EQ(events.connected, 0);
        EXPECT_EQ(events.closed, 0);
    }
}

TEST_F(RealtimeSocketTest, ARefusedUpgradeIsTheBackendsErrorWhenItSendsOne) {
    struct Case {
        std::string name;
        ScriptedAnswer refusal;
        bool apiError;
    };
    // The body decides the type of error, as with the HTTP calls. With the backend's record the
    // caller gets its code and status; with plain text, only a network error whose message carries
    // the 503.
    const std::vector<Case> cases = {
        {"bad token", {401, R"({"error":"bad token","code":16,"message":"token expired"})"}, true},
        {"no error record", {503, "busy"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServer backend;
        backend.setUpgrade(UpgradeMode::Refuse, c.refusal);
        auto backendClient = makeBackendClient(configFor(backend, waiter), {});
        auto s = backendClient->createSocket();
        auto result = s->connect(session, true, std::chrono::seconds(5));
        ASSERT_TRUE(waiter.done(result));
        if (c.apiError) {
            const auto error = errorOf<ApiError>(result);
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->httpStatus, 401);
            EXPECT_EQ(error->code, 16);
        } else {
            const auto error = errorOf<NetworkError>(result);
            ASSERT_TRUE(error.has_value());
            EXPECT_THAT(error->what(), HasSubstr("503"));
            EXPECT_THAT(error->what(), Not(HasSubstr(session.token)));
        }
        EXPECT_FALSE(s->isConnected());
    }
}

TEST_F(RealtimeSocketTest, DestroyingASocketFailsWhatIsPendingAndClosesTheLink) {
    struct Case {
        std::string name;
        UpgradeMode upgrade;
    };
    for (const Case& c : {Case{"while connecting", UpgradeMode::Stall}, Case{"while open", UpgradeMode::Accept}}) {
        SCOPED_TRACE(c.name);
        FakeServer backend;
        backend.setUpgrade(c.upgrade);
        auto backendClient = makeBackendClient(configFor(backend, waiter), {});
        auto s = backendClient->createSocket();
        int closed = 0;
        s->addClosedHandler(&closed, [&] { waiter.note([&] { ++closed; }); });
        // The long limit makes sure that a stalled connect is ended by the socket's destruction
        // and not by its own timeout.
        auto connected = s->connect(session, true, std::chrono::seconds(30));
        // Only the request is awaited, because in the stalled case the server never accepts the
        // socket. By then the upgrade is under way.
        ASSERT_TRUE(backend.waitForRequests(1));
        // Only the open case can have a call waiting, so this stays empty while connecting.
        std::optional<engine::AsyncResult<RpcAnswer>> pending;
        if (c.upgrade == UpgradeMode::Accept) {
            ASSERT_TRUE(waiter.done(connected));
            pending = s->rpc("pending", "{}");
            ASSERT_TRUE(backend.waitForFrames(1));
        }
        s.reset();
        ASSERT_TRUE(waiter.done(connected));
        if (c.upgrade == UpgradeMode::Stall) errorOf<NetworkError>(connected);
        if (pending) {
            ASSERT_TRUE(waiter.done(*pending));
            errorOf<NetworkError>(*pending);
            EXPECT_TRUE(backend.waitForSocketEnd());
        }
        backendClient.reset();
        EXPECT_EQ(closed, 0);  // the handlers went with the socket
    }
}

TEST_F(RealtimeSocketTest, DestroyingTheClientEndsItsSocketsAndLaterCallsFail) {
    connectSocket();
    auto pending = socket->rpc("pending", "{}");
    ASSERT_TRUE(server.waitForFrames(1));
    client.reset();
    // isDone() is checked without waiting, since the client's destructor must have failed the call
    // before it returned.
    ASSERT_TRUE(pending.isDone());
    errorOf<NetworkError>(pending);
    EXPECT_FALSE(socket->isConnected());
    // The socket object and its handlers still exist here, so the closed event is raised, unlike
    // when the socket itself is destroyed.
    EXPECT_EQ(events.closed, 1);
    // A socket may outlive its client. Connecting must then fail at once, with no I/O left to wait
    // for, and close() and destruction must still work.
    auto later = socket->connect(session, true, std::chrono::seconds(5));
    ASSERT_TRUE(later.isDone());
    errorOf<NetworkError>(later);
    socket->close();
    socket.reset();
}

TEST_F(RealtimeSocketTest, AClientEndedFromItsOwnHandlerEndsCleanly) {
    connectSocket();
    // The handler takes the last hold on the client and ends it on the I/O thread itself.
    std::unique_ptr<BackendClient> doomed = std::move(client);
    bool ended = false;
    // The handler captures `doomed` by reference and uses its address as the key, so it has a key
    // of its own beside the event log's.
    socket->addClosedHandler(&doomed, [&] {
        // The destructor runs here inside a callback of the very thread that does the client's
        // I/O. If it waited for that thread to finish, it would wait for itself for ever.
        doomed.reset();
        // The flag is set only after the reset has returned, so the test goes on once the client
        // is fully destroyed.
        waiter.note([&] { ended = true; });
    });
    server.closeSocket();
    ASSERT_TRUE(waiter.until([&] { return ended; }));
    // The socket is still held by the fixture and has lost its client, so a call on it must
    // complete with an error.
    auto later = socket->rpc("late", "{}");
    ASSERT_TRUE(waiter.done(later));
    errorOf<NetworkError>(later);
}

}  // namespace
}  // namespace transporttest
