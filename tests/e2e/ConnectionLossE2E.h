#pragma once
// The app's real scenes against a local backend that the test can drop, kill and start again on
// the same port and database. Frames run on the test's clock; between frames the test waits
// only for the other threads' I/O, with a bound.

#include "TableSceneFixture.h"

#include "engine/Ui.h"
#include "table/PlayerPrefab.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

class ConnectionLossE2E : public ::testing::Test {
protected:
    engine::headless::TempFolder serverFolder;
    std::filesystem::path database = serverFolder.path() / "backend.sqlite";
    std::unique_ptr<server::testing::ServerProcess> server = start("127.0.0.1:0");
    // Before the engine: its last log lines, written as it goes, still land here.
    std::vector<std::pair<engine::LogType, std::string>> logs;
    int attemptsFailed = 0;
    engine::headless::TestEngine t;
    engine::Engine& engine = t.engine();
    app::SceneContext context = sceneContextFor(*server);

    void SetUp() override {
        engine.log().messageReceived.subscribe(
            this, [this](const std::string& m, const std::string& where, engine::LogType type) {
                logs.emplace_back(type, m);
                // A reconnect against no backend ends in an unhandled error of the connect routine.
                if (type == engine::LogType::Exception && where.find("NetworkManager") != std::string::npos &&
                    m.find("not connected") == std::string::npos)
                    ++attemptsFailed;
            });
        app::registerScenes(engine, context);
    }

    std::unique_ptr<server::testing::ServerProcess> start(const std::string& listen) {
        server::testing::ServerProcess::Options options;
        options.database = database;
        options.extraOptions = {"--test-hooks", "--time-scale", "10", "--seed", "5"};
        options.listen = listen;
        return std::make_unique<server::testing::ServerProcess>(options);
    }
    void restartServer() { server = start(server->host() + ":" + std::to_string(server->port())); }

    [[nodiscard]] const app::Settings& settings() const { return context.settings; }
    static NetworkManager& network() { return *NetworkManager::Instance; }
    [[nodiscard]] int failedAttempts() const { return attemptsFailed; }
    [[nodiscard]] bool logged(const std::string& message) const {
        return std::any_of(logs.begin(), logs.end(), [&](const auto& l) { return l.second == message; });
    }

    [[nodiscard]] std::string describeScenes() const {
        std::string out;
        for (const auto& name : engine.loadedScenes()) out += name + " ";
        return out;
    }
    [[nodiscard]] std::string problems() const {
        std::string out;
        for (const auto& [type, m] : logs)
            if (type != engine::LogType::Log) out += m + "\n";
        return out;
    }

    // Engine time runs ten times faster than wall time, like the backend's clocks.
    template <typename Condition>
    bool runUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            engine.runFrame(1.0f / 6);
            if (condition()) return true;
            engine.waitForWork(std::chrono::milliseconds(16));
        }
        return false;
    }

    // Through the way in to a table with two bots, until the local player holds four cards.
    bool sitDownWithTwoBotsAndGetDealt() {
        if (!sitDownWithTwoBots(engine, [this] { engine.runFrame(1.0f / 6); },
                                [this] { engine.waitForWork(std::chrono::milliseconds(16)); }))
            return false;
        engine::Scene& game = *engine.findScene(settings().scenes.game);
        if (!runUntil([&] { return game.find("Game/Controls/Cards/Card3")->activeInHierarchy(); },
                      std::chrono::seconds(60))) {
            ADD_FAILURE() << "the local player was never dealt";
            return false;
        }
        return GameManager::Instance->players().size() == 3;
    }

    // Waits for the local player's bet turn and bets the least allowed; the stake, 0 if none came.
    int betOnMyTurn() {
        engine::Scene& game = *engine.findScene(settings().scenes.game);
        engine::Node& betButton = *game.find("Game/Controls/BetButton");
        if (!runUntil([&] { return betButton.activeInHierarchy(); }, std::chrono::seconds(60))) return 0;
        GameManager& table = *GameManager::Instance;
        const int stake = std::max(settings().table.controls.minBet, table.currentBet() + settings().table.controls.minBet);
        table.bet(stake);
        PlayerPrefab* mine = table.getPlayerById(network().proxyManager.userProxy.user->id);
        if (!runUntil([&] { return mine && mine->bet > 0; }, std::chrono::seconds(10))) return 0;
        return stake;
    }

    // The table's code and the local player's place in its seat order.
    [[nodiscard]] std::pair<int, long> whereIsit() const {
        const auto& room = network().proxyManager.roomProxy;
        const auto& me = network().proxyManager.userProxy.user->id;
        if (!room.tableInfo) return {0, -1};
        const auto& seated = room.tableInfo->list_players;
        const auto it = std::find_if(seated.begin(), seated.end(), [&](const auto& p) { return p.id == me; });
        return {room.tableInfo->lobby_code, it == seated.end() ? -1L : static_cast<long>(it - seated.begin())};
    }

    // The backend closes the local player's socket, as a broken network would.
    void dropMySocket() {
        bool answered = false;
        network().rpc("test_drop", [&](const std::string&) { answered = true; }, nullptr,
                      R"({"user_id":")" + network().currentSession()->userId + R"("})");
        EXPECT_TRUE(runUntil([&] { return answered; }, std::chrono::seconds(10)));
    }
};

}  // namespace e2e
