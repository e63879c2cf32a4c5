// Losing the backend mid-round, through the app's real scenes and the real backend: a dropped
// socket comes back to the same seat, a crashed and restarted backend leads to the main menu
// with the balance whole, and a backend that never comes back leads to the question, idle.

#include "ConnectionLossE2E.h"

#include "engine/Ui.h"
#include "server_link/DisconnectManager.h"

#include <algorithm>

namespace {

using e2e::ConnectionLossE2E;

TEST_F(ConnectionLossE2E, ADroppedSocketComesBackToTheSameSeatAndTheRoundGoesOn) {
    ASSERT_TRUE(sitDownWithTwoBotsAndGetDealt());
    const auto before = whereIsit();
    ASSERT_NE(before.first, 0);

    dropMySocket();
    ASSERT_TRUE(runUntil([&] { return engine.findScene(settings().scenes.disconnect) != nullptr; }))
        << "no cover came up";
    EXPECT_TRUE(engine.findScene(settings().scenes.disconnect)
                    ->find("Disconnect/ReconnectingSocketCover")
                    ->activeInHierarchy());
    // Nobody presses anything: the screen retries, rejoins and reloads the table by itself.
    ASSERT_TRUE(runUntil([&] {
        return engine.loadedScenes() == std::vector<std::string>{settings().scenes.game} &&
               logged("Destroyed Game Manager") && GameManager::Instance && GameManager::Instance->players().size() == 3;
    })) << "not back at the table; scenes: " << describeScenes() << "; seats "
        << (GameManager::Instance ? GameManager::Instance->players().size() : 0u) << "; log:\n" << problems();
    EXPECT_EQ(whereIsit(), before) << "the same table, the same seat";
    EXPECT_TRUE(logged("Started Disconnection"));

    // The round the player was dealt into goes on to its end.
    int showups = 0;
    network().proxyManager.gameProxy.onCardShowupReceived.subscribe(&showups, [&](const auto&) { ++showups; });
    e2e::TableRoundDriver driver(*engine.findScene(settings().scenes.game));
    EXPECT_TRUE(runUntil([&] {
        driver.act();
        return showups > 0;
    }, std::chrono::seconds(60))) << "no round ended after the rejoin";
    network().proxyManager.gameProxy.onCardShowupReceived.unsubscribe(&showups);
}

TEST_F(ConnectionLossE2E, ABackendKilledMidRoundAndRestartedLeadsToTheMenuWithTheBalanceWhole) {
    ASSERT_TRUE(sitDownWithTwoBotsAndGetDealt());
    ASSERT_TRUE(network().proxyManager.userProxy.user.has_value());
    const float balance = network().proxyManager.userProxy.user->Balance;

    server->kill();
    ASSERT_TRUE(runUntil([&] { return engine.findScene(settings().scenes.disconnect) != nullptr; }));
    // A few attempts fail against nothing before the backend is back on the same port and database.
    ASSERT_TRUE(runUntil([&] { return failedAttempts() >= 2; }));
    restartServer();
    ASSERT_TRUE(runUntil([&] {
        return engine.loadedScenes() == std::vector<std::string>{settings().scenes.mainMenu};
    })) << "not in the menu";
    const auto& user = network().proxyManager.userProxy.user;
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->TableInfo.lobby_code, 0) << "the crash closed the table";
    EXPECT_EQ(user->Balance, balance) << "the stake left on the table came back";
}

TEST_F(ConnectionLossE2E, ABackendThatNeverComesBackLeadsToTheQuestionAndNothingRuns) {
    ASSERT_TRUE(sitDownWithTwoBotsAndGetDealt());
    server->kill();
    ASSERT_TRUE(runUntil([&] { return engine.findScene(settings().scenes.disconnect) != nullptr; }));
    engine::Scene& screen = *engine.findScene(settings().scenes.disconnect);
    engine::Node& question = *screen.find("Disconnect/DisconnectFromServerPanel");
    const double lost = engine.time();
    ASSERT_TRUE(runUntil([&] { return question.activeInHierarchy(); })) << "no question";
    const auto& connection = settings().connection;
    EXPECT_GE(engine.time() - lost, connection.reconnectTimer * (connection.reconnectMaxAttempts + 2));

    // The question waits for the player: no attempt, no routine, hardly a wake, however long.
    const auto& manager = screen.find("Disconnect")->require<DisconnectManager>();
    EXPECT_EQ(manager.runningRoutines(), 0u);
    int wakes = 0;
    for (int i = 0; i < 60; ++i) {
        engine.runFrame(1.0f);
        wakes += engine.waitForWork(std::chrono::milliseconds(5)) ? 1 : 0;
    }
    EXPECT_EQ(failedAttempts(), connection.reconnectMaxAttempts + 2) << "the last one ends just after the question";
    EXPECT_LE(wakes, 6) << "something keeps waking the main loop";
    EXPECT_EQ(engine.loadedScenes().back(), settings().scenes.disconnect);
    EXPECT_TRUE(question.activeInHierarchy());

    // Try again counts afresh.
    EXPECT_TRUE(screen.find("Disconnect/DisconnectFromServerPanel/TryAgainButton")->require<engine::Button>().click());
    EXPECT_FALSE(question.activeInHierarchy());
    ASSERT_TRUE(runUntil([&] { return question.activeInHierarchy(); }));
    EXPECT_TRUE(runUntil([&] { return failedAttempts() == 2 * (connection.reconnectMaxAttempts + 2); },
                         std::chrono::seconds(5)));
}

}  // namespace
