// Losing the connection: the reachability watcher, the disconnect screen's retries and question,
// and the way back to the table or the menu, against the fake backend and a steppable clock.

#include "engine/headless/HeadlessSystem.h"
#include "engine/headless/TestEngine.h"
#include "server_link/ConnectionHandler.h"
#include "server_link/DisconnectManager.h"
#include "server_link/NetworkManager.h"
#include "server_link/testing/FakeBackendClient.h"

#include <gtest/gtest.h>

namespace {

using QuorvexUtilities::ServerLink::ApiError;
using QuorvexUtilities::ServerLink::RpcAnswer;
using QuorvexUtilities::ServerLink::testing::FakeBackendState;

// Waits are counted in whole frames of 0.1 s, so the tests step slightly past a limit to see it
// reached, such as 2.05 s for a grace of 2.
constexpr float FRAME = 0.1f;

class ConnectionLossTest : public ::testing::Test {
protected:
    engine::headless::TestEngine t;
    // A reference into t, which therefore has to be declared first.
    engine::Engine& e = t.engine();
    std::shared_ptr<engine::headless::HeadlessSystem> system = std::make_shared<engine::headless::HeadlessSystem>();
    std::shared_ptr<FakeBackendState> backend = std::make_shared<FakeBackendState>();
    NetworkManager* network = nullptr;
    ConnectionHandler* watcher = nullptr;
    // Copied into the manager each time the screen's scene is built, so a change reaches the next
    // screen, not one that is already up.
    DisconnectManager::Settings screen;
    // Counts every build of the scene, including a screen that finds another in charge and never
    // starts; comparing it with started tells the two apart.
    int screensBuilt = 0;
    int started = 0;  // screens that said they started

    void SetUp() override {
        e.setSystemServices(system);
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType) {
            started += m == "Started Disconnection";
        });
        auto& services = e.activeScene().createRoot("Services");
        network = &QuorvexUtilities::ServerLink::testing::addFakeNetworkManager(services.addChild("Network"), backend);
        watcher = &services.addChild("ConnectionHandler").add<ConnectionHandler>();
        // A grace of 2 s and a retry period of 3 s: the step lengths in the tests are worked out
        // from these two values.
        watcher->settings.counterTimeOut = 2;
        screen.connection.reconnectTimer = 3;
        screen.connection.reconnectMaxAttempts = 3;
        screen.supportUrl = "mailto:help@example.invalid";
        e.registerScene("Disconnect", [this](engine::Scene& s) {
            ++screensBuilt;
            auto& root = s.createRoot("Disconnect");
            auto& manager = root.add<DisconnectManager>();
            manager.settings = screen;
            // Each child gets its name for part() and is also stored in the manager's reference.
            // All begin inactive, so a cover found active was switched on by the screen itself.
            for (auto [name, ref] : {std::pair{"NoInternet", &manager.references.noInternetCover},
                                     std::pair{"Reconnecting", &manager.references.reconnectingSocketCover},
                                     std::pair{"Question", &manager.references.disconnectFromServerPanel}}) {
                *ref = &root.addChild(name);
                (*ref)->setActive(false);
            }
        });
        // Bare destinations, there only so that a test can see which scene was loaded.
        for (const char* name : {"MainMenu", "Game"}) e.registerScene(name, [](engine::Scene& s) { s.createRoot("Here"); });
        e.runFrame(FRAME);
    }

    // Connected once, then the socket drops: the screen comes up on top.
    void loseTheSocket() {
        network->connect();
        e.runFrame(FRAME);
        ASSERT_TRUE(network->isConnected());
        backend->socket->drop();
        e.runFrame(FRAME);
        e.runFrame(FRAME);
        ASSERT_NE(e.findScene("Disconnect"), nullptr);
    }
    DisconnectManager& manager() {
        return e.findScene("Disconnect")->find("Disconnect")->require<DisconnectManager>();
    }
    engine::Node& part(const char* name) { return *e.findScene("Disconnect")->find(std::string("Disconnect/") + name); }
    void step(double seconds) { e.runFor(seconds, FRAME); }
    void answerLast(const std::string& id, const std::string& payload) {
        ASSERT_FALSE(backend->rpcs.empty());
        ASSERT_EQ(backend->rpcs.back().id, id);
        backend->rpcs.back().answer.complete(RpcAnswer{id, payload});
        e.runFrame(FRAME);
        e.runFrame(FRAME);
    }
    // The join the way back sent is answered, or refused as a table that is gone.
    void answerJoin(bool answered) {
        if (answered) {
            answerLast("join_room", "{}");
            return;
        }
        backend->rpcs.back().answer.fail(std::make_exception_ptr(ApiError(404, 5, "no such table")));
        e.runFrame(FRAME);
        e.runFrame(FRAME);
    }
};

TEST_F(ConnectionLossTest, TheWatcherBringsUpTheScreenAfterTheGracePeriodOnly) {
    struct Case {
        const char* what;
        int counterTimeOut;
        std::vector<std::pair<bool, double>> periods;  // reachable, seconds
        bool screen;
        InternetConnectionStatus status;
    };
    // With a grace of 2, 1.5 s offline stays within it and 2.05 s passes it. The fourth case is
    // offline for 3 s in total, but the one reachable frame between the losses resets the count,
    // so no screen comes. The last shows that regaining the connection changes the status without
    // closing the screen.
    const Case cases[] = {
        {"no grace at all: the first frame offline", 0, {{false, FRAME}}, true, InternetConnectionStatus::Disconnected},
        {"offline for less than the grace", 2, {{false, 1.5}}, false, InternetConnectionStatus::GracePeriod},
        {"offline for the grace", 2, {{false, 2.05}}, true, InternetConnectionStatus::Disconnected},
        {"back in time, then a new loss counts from 0", 2, {{false, 1.5}, {true, FRAME}, {false, 1.5}}, false,
         InternetConnectionStatus::GracePeriod},
        {"back after the screen", 2, {{false, 2.5}, {true, FRAME}}, true, InternetConnectionStatus::Connected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A screen left by the previous case would keep the watcher from loading another.
        // Unloading it and running one reachable frame gives each case a fresh start.
        if (e.findScene("Disconnect")) e.unloadScene("Disconnect");
        system->reachable = true;
        e.runFrame(FRAME);
        watcher->settings.counterTimeOut = c.counterTimeOut;
        for (const auto& [reachable, seconds] : c.periods) {
            system->reachable = reachable;
            step(seconds);
        }
        e.runFrame(FRAME);  // a load asked for in the last frame happens in this one
        EXPECT_EQ(e.findScene("Disconnect") != nullptr, c.screen);
        EXPECT_EQ(watcher->connectionStatus, c.status);
    }
}

TEST_F(ConnectionLossTest, OneScreenRetriesAndNothingElseCoversIt) {
    loseTheSocket();
    DisconnectManager& first = manager();
    EXPECT_TRUE(first.isActiveScreen());
    EXPECT_TRUE(watcher->isInDisconnect);
    EXPECT_TRUE(part("Reconnecting").activeSelf());
    EXPECT_FALSE(part("NoInternet").activeSelf());
    // The watcher's grace runs out while the screen is up: it loads nothing.
    system->reachable = false;
    step(3);
    EXPECT_EQ(screensBuilt, 1);
    // The app goes to the background, or a new socket closes, with the screen up: no second screen
    // comes to lie over the first one's question.
    network->checkForcedDisconnect();
    e.runFrame(FRAME);
    e.runFrame(FRAME);
    EXPECT_EQ(screensBuilt, 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(first.runningRoutines(), 1u) << "the first screen's single retry loop";
}

TEST_F(ConnectionLossTest, TheQuestionComesAfterMaxPlusTwoAttemptsAndTryAgainCountsAfresh) {
    struct Case {
        int maxAttempts;
        bool online;
        int attempts;  // clients made before the question, online
        int behind;    // clients made in 30 s behind the question, every 15 s
    };
    const Case cases[] = {{0, true, 2, 2}, {3, true, 5, 2}, {3, false, 0, 0}};
    screen.connection.backgroundRetry = 15;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxAttempts) + (c.online ? " online" : " offline"));
        if (e.findScene("Disconnect")) {
            e.loadScene("MainMenu");
            e.runFrame(FRAME);
        }
        system->reachable = true;
        backend->autoAuthenticate = true;
        screen.connection.reconnectMaxAttempts = c.maxAttempts;
        loseTheSocket();
        backend->autoAuthenticate = false;  // every attempt hangs in authentication from now on
        system->reachable = c.online;
        EXPECT_EQ(part("NoInternet").activeSelf(), false) << "the cover is chosen when the screen starts";
        const int before = backend->clientsMade;
        const int periods = c.maxAttempts + 2;
        step(3.0 * periods - 1.5);
        EXPECT_FALSE(part("Question").activeSelf());
        step(1.6);
        EXPECT_TRUE(part("Question").activeSelf());
        EXPECT_EQ(backend->clientsMade - before, c.attempts);
        EXPECT_EQ(manager().runningRoutines(), 1u) << "only the slow attempts go on behind the question";
        step(14.8);
        EXPECT_EQ(backend->clientsMade - before, c.attempts) << "the slow pace: nothing before 15 s";
        step(15.2);
        EXPECT_EQ(backend->clientsMade - before, c.attempts + c.behind);

        // At once, at the quick pace again; the slow attempts of the first question end.
        manager().tryAgain();
        EXPECT_FALSE(part("Question").activeSelf());
        EXPECT_EQ(manager().currentReconnectCount, 0);
        step(3.0 * periods + 0.1);
        EXPECT_TRUE(part("Question").activeSelf());
        const int afterSecond = backend->clientsMade;
        EXPECT_EQ(afterSecond - before, 2 * c.attempts + c.behind);
        step(15.0);
        EXPECT_EQ(backend->clientsMade - afterSecond, c.behind / 2) << "one slow loop, not two";
    }
}

TEST_F(ConnectionLossTest, AScreenThatStartsOfflineShowsTheNoInternetCover) {
    network->connect();
    e.runFrame(FRAME);
    // Goes offline before the drop, unlike loseTheSocket, because the cover is picked when the
    // screen starts. The two frames that follow last 0.2 s, well within the watcher's grace, so it
    // is the closed socket that brings up the screen.
    system->reachable = false;
    backend->socket->drop();
    e.runFrame(FRAME);
    e.runFrame(FRAME);
    EXPECT_TRUE(part("NoInternet").activeSelf());
    EXPECT_FALSE(part("Reconnecting").activeSelf());
    manager().contactUs();
    EXPECT_EQ(system->openedUrls, (std::vector<std::string>{"mailto:help@example.invalid"}));
}

TEST_F(ConnectionLossTest, TheSocketBackLeadsToTheTableOrTheMenu) {
    struct Case {
        const char* what;
        const char* profile;
        bool joinAnswered;  // false: the join is refused
        const char* scene;
    };
    const Case cases[] = {
        {"seated, the join answered", R"({"id":"me","TableInfo":{"lobby_code":123456}})", true, "Game"},
        {"seated, the join refused", R"({"id":"me","TableInfo":{"lobby_code":123456}})", false, "MainMenu"},
        {"not seated", R"({"id":"me"})", true, "MainMenu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (e.findScene("Disconnect")) {
            e.loadScene("MainMenu");
            e.runFrame(FRAME);
        }
        loseTheSocket();
        backend->rpcs.clear();
        step(3.05);  // the first attempt connects at once
        ASSERT_TRUE(network->isConnected());
        answerLast("user_profile", c.profile);
        if (std::string(c.profile).find("lobby_code") != std::string::npos) {
            ASSERT_EQ(backend->rpcs.back().id, "join_room");
            EXPECT_EQ(backend->rpcs.back().payload, R"({"code":"123456"})");
            answerJoin(c.joinAnswered);
        }
        EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{c.scene}));
        EXPECT_FALSE(watcher->isInDisconnect) << "the screen's end frees the watcher";
        const auto attempts = backend->clientsMade;
        step(10);
        EXPECT_EQ(backend->clientsMade, attempts) << "the retries ended with the screen";
    }
}

// The internet goes for longer than the grace period while the socket stays up: no new socket
// will ever connect, so the way back starts with the first answer once the internet is back.
// The socket drops again around the way back: the player never lands with the link down and
// nothing retrying.
TEST_F(ConnectionLossTest, ASocketThatDropsAgainOnTheWayBackKeepsOrBringsBackTheScreen) {
    loseTheSocket();
    step(screen.connection.reconnectTimer + 0.1);
    ASSERT_TRUE(network->isConnected()) << "the retry made a new socket";
    ASSERT_EQ(backend->rpcs.back().id, "user_profile");

    // Asked while up, answered once down: the screen stays and keeps retrying.
    backend->socket->drop();
    e.runFrame(FRAME);
    answerLast("user_profile", R"({"id":"me"})");
    EXPECT_EQ(e.findScene("MainMenu"), nullptr) << "no way back on a profile that came after the socket went";
    EXPECT_NE(e.findScene("Disconnect"), nullptr);
    EXPECT_EQ(screensBuilt, 1);

    // Up again, the profile names a table, and the socket drops while the join is out.
    step(screen.connection.reconnectTimer + 0.1);
    ASSERT_TRUE(network->isConnected());
    answerLast("user_profile", R"({"id":"me","TableInfo":{"lobby_code":123456}})");
    ASSERT_EQ(backend->rpcs.back().id, "join_room");
    backend->socket->drop();
    e.runFrame(FRAME);
    answerJoin(true);
    e.runFrame(FRAME);
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"Game", "Disconnect"})) << "a new screen over the table";
    EXPECT_EQ(screensBuilt, 2);
}

TEST_F(ConnectionLossTest, TheWayBackStartsWhenTheLinkAnswersEvenIfTheSocketSurvived) {
    struct Case {
        const char* what;
        double offline;  // seconds without internet
        bool questionUp;  // when the internet is back
    };
    const Case cases[] = {
        {"back before the question", 8, false},
        {"back after the question", 120, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (e.findScene("Disconnect")) {
            e.loadScene("MainMenu");
            e.runFrame(FRAME);
        }
        system->reachable = true;
        network->connect();
        e.runFrame(FRAME);
        ASSERT_TRUE(network->isConnected());
        const int clients = backend->clientsMade;
        backend->rpcs.clear();
        system->reachable = false;
        step(c.offline);
        ASSERT_NE(e.findScene("Disconnect"), nullptr);
        EXPECT_TRUE(network->isConnected()) << "the socket survived";
        EXPECT_TRUE(backend->rpcs.empty()) << "nothing is asked while there is no internet";
        EXPECT_EQ(part("Question").activeSelf(), c.questionUp);

        system->reachable = true;
        e.runFrame(FRAME);
        ASSERT_EQ(backend->rpcs.size(), 1u) << "the link is asked at once";
        EXPECT_EQ(backend->rpcs[0].id, "user_profile");
        step(2.9);
        EXPECT_EQ(backend->rpcs.size(), 1u) << "one question waits a retry period for its answer";
        step(0.2);
        ASSERT_EQ(backend->rpcs.size(), 2u) << "an unanswered one is asked again";
        answerLast("user_profile", R"({"id":"me","TableInfo":{"lobby_code":123456}})");
        ASSERT_EQ(backend->rpcs.back().id, "join_room");
        backend->rpcs[0].answer.complete(RpcAnswer{"user_profile", R"({"id":"me","TableInfo":{"lobby_code":123456}})"});
        step(5);
        std::size_t joins = 0;
        for (const auto& rpc : backend->rpcs) joins += rpc.id == "join_room";
        EXPECT_EQ(joins, 1u) << "a late answer sends no second join";
        EXPECT_EQ(backend->rpcs.back().id, "join_room") << "nor another question once the way back is out";
        answerLast("join_room", "{}");
        EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"Game"}));
        EXPECT_EQ(backend->clientsMade, clients) << "the socket was kept";
    }
}

}  // namespace

namespace {

TEST_F(ConnectionLossTest, ATableGoneOnTheWayBackIsToldWithTheCoinsTheWalletGained) {
    struct Case {
        const char* what;
        bool seated;          // at a table when the link went
        const char* profile;  // the profile on the way back; the wallet before is 1000
        bool joinAnswered;
        std::optional<float> told;
    };
    const Case cases[] = {
        {"the table ended, its stake came back", true, R"({"id":"me","Balance":2200})", true, 1200.0f},
        {"the table ended, nothing was staked", true, R"({"id":"me","Balance":1000})", true, 0.0f},
        {"the wallet shrank meanwhile", true, R"({"id":"me","Balance":900})", true, 0.0f},
        {"the seat's code is refused", true, R"({"id":"me","Balance":1500,"TableInfo":{"lobby_code":123456}})", false,
         500.0f},
        {"back at the table", true, R"({"id":"me","Balance":1000,"TableInfo":{"lobby_code":123456}})", true,
         std::nullopt},
        {"not seated before", false, R"({"id":"me","Balance":2200})", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (e.findScene("Disconnect")) {
            e.loadScene("MainMenu");
            e.runFrame(FRAME);
        }
        watcher->tableEndedWhileAway.reset();
        QuorvexUtilities::ServerLink::User before;
        before.id = "me";
        before.Balance = 1000;
        network->proxyManager.userProxy.user = before;
        auto& table = network->proxyManager.roomProxy.tableInfo;
        table.reset();
        if (c.seated) table = QuorvexUtilities::ServerLink::TableInfo{.lobby_code = 123456};
        loseTheSocket();
        backend->rpcs.clear();
        step(3.05);
        ASSERT_TRUE(network->isConnected());
        answerLast("user_profile", c.profile);
        if (!backend->rpcs.empty() && backend->rpcs.back().id == "join_room") answerJoin(c.joinAnswered);
        EXPECT_EQ(watcher->tableEndedWhileAway, c.told);
    }
}

TEST_F(ConnectionLossTest, BehindTheQuestionTheSlowAttemptsBringThePlayerBackOnceTheBackendAnswers) {
    screen.connection.backgroundRetry = 15;
    screen.connection.reconnectMaxAttempts = 0;
    loseTheSocket();
    backend->autoAuthenticate = false;  // the backend is down
    step(6.1);
    ASSERT_TRUE(part("Question").activeSelf());
    backend->autoAuthenticate = true;  // it is back; nobody presses anything
    backend->rpcs.clear();
    step(14.0);
    EXPECT_FALSE(network->isConnected()) << "not before the slow period";
    step(1.2);
    ASSERT_TRUE(network->isConnected());
    answerLast("user_profile", R"({"id":"me"})");
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{"MainMenu"}));
}

}  // namespace
