// CPU cost of the table scene on the headless engine: one frame of a full table (six seats, a
// coin flight, a turn timer), and one game notification handled down to the seat it changes.

#include "../../tests/table/TableTree.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/headless/TestEngine.h"
#include "server_link/NetworkManager.h"
#include "server_link/testing/FakeBackendClient.h"
#include "protocol/records/ProtocolNames.h"
#include "table/AnimationManager.h"
#include "table/AudioManager.h"
#include "table/GameManager.h"
#include "table/GameSceneBinding.h"
#include "table/PlayerPrefab.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using QuorvexUtilities::ServerLink::RoomPlayer;
using QuorvexUtilities::ServerLink::testing::FakeBackendClient;
using QuorvexUtilities::ServerLink::testing::FakeBackendState;

constexpr float FRAME = 1.0f / 60;

// A connected NetworkManager with a fake backend and a table of six: L (local) and five others.
class BenchTable {
public:
    BenchTable() {
        auto& root = e.activeScene().createRoot("NetworkManager");
        network = &root.add<NetworkManager>();
        network->clientFactory = FakeBackendClient::factory(backend);
        network->settings.developmentUrl = "127.0.0.1";
        network->settings.developmentKey = "bench";
        network->setBasicInfo();
        e.runFrame(FRAME);
        network->connect();
        e.runFrame(FRAME);
        QuorvexUtilities::ServerLink::User user;
        user.id = "L";
        network->proxyManager.userProxy.user = user;
        auto& players = network->proxyManager.roomProxy.players();
        for (const char* id : {"A", "B", "L", "C", "D", "E"}) {
            RoomPlayer p;
            p.id = id;
            p.balance = 10000;
            players.push_back(p);
        }
        engine::Scene& scene = e.createScene("Game");
        tabletest::buildTableTree(scene);
        TableAssets assets;
        assets.clips = {"deal.wav", "bet.wav", "fold.wav", "challenge.wav", "offer.wav", "accept_offer.wav", "win.wav"};
        game = bindGameScene(scene, assets);
        e.runFrame(FRAME);
        if (game.gameManager->players().size() != 6) throw std::logic_error("the bench table did not seat six players");
    }

    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    std::shared_ptr<FakeBackendState> backend = std::make_shared<FakeBackendState>();
    NetworkManager* network = nullptr;
    GameScene game;
};

void BM_FullTableFrame(benchmark::State& state) {
    BenchTable table;
    GameManager& gm = *table.game.gameManager;
    // A coin flight that outlasts the run, and one running turn timer.
    table.game.animationManager->settings.animationTime = 1e9f;
    table.game.animationManager->animateCoins({0, 0}, {500, 300}, nullptr);
    gm.resetPlayerTurns();
    gm.getPlayerById("C")->setTurn();
    for (auto _ : state) table.e.runFrame(FRAME);
    if (table.game.animationManager->runningRoutines() != static_cast<std::size_t>(tabletest::COINS))
        state.SkipWithError("the coin flight ended during the run");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullTableFrame);

using QuorvexUtilities::ServerLink::ServerResponse;
const std::string betAction = R"({"id":"C","action":")" + std::string(QuorvexUtilities::ServerLink::ServerVariable::BET) +
                              R"(","balance":9500.5,"bet":500})";
const std::string betActionSubject(ServerResponse::PLAYER_BET_ACTION);

// Parse, route, raise, and the seat's update, as the main thread runs it for one notification.
void BM_BetActionHandled(benchmark::State& state) {
    BenchTable table;
    // Sound is the front end's cost; the headless recorder would only grow.
    table.game.audioManager->references = {};
    auto& proxies = table.network->proxyManager;
    const std::optional<std::string> subject = betActionSubject;
    for (auto _ : state) proxies.onNotificationReceived(subject, betAction);
    if (table.game.gameManager->getPlayerById("C")->bet != 500) state.SkipWithError("the seat was not updated");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BetActionHandled);

// The same notification from the socket's side: logged, queued, drained in a frame of the table.
void BM_BetActionThroughTheQueue(benchmark::State& state) {
    BenchTable table;
    table.game.audioManager->references = {};
    for (auto _ : state) {
        table.backend->socket->push(betActionSubject, betAction);
        table.e.runFrame(FRAME);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BetActionThroughTheQueue);

}  // namespace

BENCHMARK_MAIN();
