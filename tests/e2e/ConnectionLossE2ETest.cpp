// Losing the backend mid-round, through the app's real scenes and the real backend: a dropped
// socket comes back to the same seat, a crashed and restarted backend leads to the main menu
// with the balance whole, and a backend that never comes back leads to the question, idle.

#include "ConnectionLossE2E.h"

#include "engine/Ui.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuMessage.h"
#include "menu/MyUtilities.h"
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

TEST_F(ConnectionLossE2E, ABackendKilledMidRoundAndRestartedLeadsToTheMenuWithTheBalanceWholeAndSaysSo) {
    ASSERT_TRUE(sitDownWithTwoBotsAndGetDealt());
    ASSERT_TRUE(network().proxyManager.userProxy.user.has_value());
    const float balance = network().proxyManager.userProxy.user->Balance;
    // Stake something when the turn comes, so that the crash leaves coins on the table.
    const int stake = betOnMyTurn();
    ASSERT_GT(stake, 0);
    EXPECT_EQ(network().proxyManager.userProxy.user->Balance, balance - static_cast<float>(stake))
        << "the wallet follows the table";

    server->kill();
    ASSERT_TRUE(runUntil([&] { return engine.findScene(settings().scenes.disconnect) != nullptr; }));
    // A few attempts fail against nothing before the backend is back on the same port and database.
    ASSERT_TRUE(runUntil([&] { return failedAttempts() >= 2; }));
    restartServer();
    ASSERT_TRUE(runUntil([&] {
        return engine.loadedScenes() == std::vector<std::string>{settings().scenes.mainMenu} && MainMenuManager::Instance;
    })) << "not in the menu";
    const auto& user = network().proxyManager.userProxy.user;
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->TableInfo.lobby_code, 0) << "the crash closed the table";
    EXPECT_EQ(user->Balance, balance) << "the stake left on the table came back";
    const MenuMessage* message = MainMenuManager::Instance->message;
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->node().activeInHierarchy());
    EXPECT_EQ(message->shown(), "Your table ended while you were away; \u2068" + MyUtilities::groupedCoins(static_cast<float>(stake)) +
                                    "\u2069 coins are back in your wallet");
}

TEST_F(ConnectionLossE2E, BehindTheQuestionTheAppComesBackByItselfOnceTheBackendAnswers) {
    ASSERT_TRUE(sitDownWithTwoBotsAndGetDealt());
    server->kill();
    ASSERT_TRUE(runUntil([&] { return engine.findScene(settings().scenes.disconnect) != nullptr; }));
    engine::Scene& screen = *engine.findScene(settings().scenes.disconnect);
    engine::Node& question = *screen.find("Disconnect/DisconnectFromServerPanel");
    ASSERT_TRUE(runUntil([&] { return question.activeInHierarchy(); })) << "no question";
    const double asked = engine.time();
    restartServer();
    // Nobody presses anything.
    ASSERT_TRUE(runUntil([&] {
        return engine.loadedScenes() == std::vector<std::string>{settings().scenes.mainMenu};
    })) << "not back; scenes: " << describeScenes() << "; log:\n" << problems();
    const double back = engine.time() - asked;
    EXPECT_LE(back, settings().connection.backgroundRetry + 5.0) << "the slow attempts came too late";
}

TEST_F(ConnectionLossE2E, ABackendThatNeverComesBackLeadsToTheQuestionAndSlowAttemptsOnly) {
    ASSERT_TRUE(sitDownWithTwoBotsAndGetDealt());
    server->kill();
    ASSERT_TRUE(runUntil([&] { return engine.findScene(settings().scenes.disconnect) != nullptr; }));
    engine::Scene& screen = *engine.findScene(settings().scenes.disconnect);
    engine::Node& question = *screen.find("Disconnect/DisconnectFromServerPanel");
    const double lost = engine.time();
    ASSERT_TRUE(runUntil([&] { return question.activeInHierarchy(); })) << "no question";
    const auto& connection = settings().connection;
    EXPECT_GE(engine.time() - lost, connection.reconnectTimer * (connection.reconnectMaxAttempts + 2));

    // Behind the question: one attempt every backgroundRetry seconds, and the main loop sleeps between.
    const auto& manager = screen.find("Disconnect")->require<DisconnectManager>();
    EXPECT_EQ(manager.runningRoutines(), 1u);
    const int quick = connection.reconnectMaxAttempts + 2;
    EXPECT_TRUE(runUntil([&] { return failedAttempts() == quick; }, std::chrono::seconds(5)))
        << "the last quick one ends just after the question";
    int wakes = 0;
    const int seconds = 2 * connection.backgroundRetry + 1;
    for (int i = 0; i < seconds; ++i) {
        engine.runFrame(1.0f);
        wakes += engine.waitForWork(std::chrono::milliseconds(5)) ? 1 : 0;
    }
    EXPECT_TRUE(runUntil([&] { return failedAttempts() == quick + 2; }, std::chrono::seconds(5)));
    EXPECT_LE(wakes, 12) << "something keeps waking the main loop";
    EXPECT_EQ(engine.loadedScenes().back(), settings().scenes.disconnect);
    EXPECT_TRUE(question.activeInHierarchy());

    // Try again goes at once, and counts afresh.
    const int before = failedAttempts();
    EXPECT_TRUE(screen.find("Disconnect/DisconnectFromServerPanel/TryAgainButton")->require<engine::Button>().click());
    EXPECT_FALSE(question.activeInHierarchy());
    ASSERT_TRUE(runUntil([&] { return question.activeInHierarchy(); }));
    EXPECT_TRUE(runUntil([&] { return failedAttempts() == before + quick; }, std::chrono::seconds(5)));
}

TEST_F(ConnectionLossE2E, AFoldTheTimerMakesIsSaidAtTheTable) {
    ASSERT_TRUE(sitDownWithTwoBotsAndGetDealt());
    engine::Scene& game = *engine.findScene(settings().scenes.game);
    engine::Node& notice = *game.find("Game/TableNotice");
    // The local player's bet turn comes and goes untouched: the backend folds for the player.
    ASSERT_TRUE(runUntil([&] { return notice.activeInHierarchy(); }, std::chrono::seconds(60)))
        << "no notice; log:\n" << problems();
    EXPECT_EQ(notice.require<engine::Text>().text, "Time ran out: you folded");
}

}  // namespace
