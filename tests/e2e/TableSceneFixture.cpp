/*
 * Builds the app's scene settings for a given backend and drives a started engine from the boot
 * scene to a table with three players, then through one round. playOneRoundWithTwoBots first calls
 * sitDownWithTwoBots and goes on only if that returns true, because it then uses the Game scene
 * and NetworkManager without null checks. Both advance the app through the caller's frame and wait
 * functions inside runUntil, so nothing moves between polls. Failed steps are reported as gtest
 * expectations, and the bool result tells the caller whether the table or the round was reached.
 */
#include "TableSceneFixture.h"

#include "app/settings/Settings.h"
#include "engine/Ui.h"
#include "tests/video/FakeCall.h"

#include <chrono>

namespace e2e {

app::SceneContext sceneContextFor(const server::testing::ServerProcess& server) {
    return sceneContextFor("http://" + server.host() + ":" + std::to_string(server.port()));
}

app::SceneContext sceneContextFor(const std::string& url) {
    app::SettingsSources sources;
    sources.defaultsFile = std::filesystem::path(ZEMBRIK_CONFIG_DIR) / "settings.toml";
    sources.backend = url;
    app::SceneContext context;
    context.settings = app::loadSettings(sources);
    context.assetRoot = context.settings.assets.root;
    // A call that keeps to itself: these tests are about the table, not its video.
    context.makeCall = [](const app::CallRequest&) { return std::make_unique<FakeCall>(); };
    return context;
}

std::vector<std::string> drivenTableOptions(int seed) {
    return {"--time-scale", "10", "--seed", std::to_string(seed), "--turn-timeout", "600"};
}

namespace {

// Runs a frame, then tests the condition, and waits only if it does not hold yet, so a success
// returns at once. The limit is real time on the steady clock, whatever the backend's time scale,
// and it is checked between frames: a slow frame can overrun it.
template <typename Condition>
bool runUntil(const std::function<void()>& frame, const std::function<void()>& wait, Condition condition,
              std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        frame();
        if (condition()) return true;
        wait();
    }
    return false;
}

}  // namespace

bool sitDownWithTwoBots(engine::Engine& engine, const std::function<void()>& frame,
                        const std::function<void()>& wait, bool privateTable) {
    engine.loadScene(app::kBootScene);
    // Through the splash, onboarding as a guest, then the public table of the main menu.
    const auto top = [&engine](const char* name) {
        // The last loaded scene counts as the top one; before anything has loaded the list is
        // empty and no name matches.
        const auto scenes = engine.loadedScenes();
        return !scenes.empty() && scenes.back() == name;
    };
    EXPECT_TRUE(runUntil(frame, wait, [&] { return top("Onboarding"); }, std::chrono::seconds(20)));
    frame();
    EXPECT_TRUE(engine.findScene("Onboarding")->find("Onboarding/GuestButton")->require<engine::Button>().click());
    EXPECT_TRUE(runUntil(frame, wait, [&] { return top("MainMenu"); }, std::chrono::seconds(20)));
    frame();
    EXPECT_TRUE(engine.findScene("MainMenu")->find(privateTable ? "MainMenu/Tables/PrivateButton" : "MainMenu/Tables/PublicButton")->require<engine::Button>().click());
    // GameManager::Instance can still be null while the table loads, so it is tested before the
    // player count. One player means that the local seat is taken and no bot is there yet.
    const bool seated = runUntil(frame, wait, [] {
        return GameManager::Instance && GameManager::Instance->players().size() == 1;
    }, std::chrono::seconds(20));
    EXPECT_TRUE(seated) << "the local player never sat at a table";
    if (!seated) return false;

    engine::Scene& game = *engine.findScene("Game");
    auto& addBot = game.find("Game/HUD/AddBotButton")->require<engine::Button>();
    EXPECT_TRUE(addBot.click());
    EXPECT_TRUE(addBot.click());
    // The local player and the two bots asked for above make 3.
    const bool full = runUntil(frame, wait, [] { return GameManager::Instance->players().size() == 3; },
                               std::chrono::seconds(20));
    EXPECT_TRUE(full) << "the bots never sat down";
    return full;
}

bool playOneRoundWithTwoBots(engine::Engine& engine, const std::function<void()>& frame,
                             const std::function<void()>& wait, const std::function<void()>& midRound,
                             bool privateTable) {
    if (!sitDownWithTwoBots(engine, frame, wait, privateTable)) return false;
    engine::Scene& game = *engine.findScene("Game");

    // The bots may play a round among themselves before the local player is ready: only a round
    // the local player was dealt into counts.
    int showups = 0;
    bool dealt = false;
    auto& gameProxy = NetworkManager::Instance->proxyManager.gameProxy;
    // The address of showups serves as the subscription key. A showup that arrives before the
    // local deal adds 0 and the loop goes on; the first one after it adds 1 and ends the loop.
    gameProxy.onCardShowupReceived.subscribe(&showups, [&](const auto&) { showups += dealt ? 1 : 0; });
    TableRoundDriver driver(game);
    const bool ended = runUntil(frame, wait, [&] {
        // An active Card3 is taken as the sign that the local hand is dealt. dealt is set before
        // midRound runs, so midRound is called once even if it runs frames itself, and a showup
        // arriving during it still counts. It also runs before driver.act(), so it sees the table
        // before this pass presses anything.
        if (!dealt && game.find("Game/Controls/Cards/Card3")->activeInHierarchy()) {
            dealt = true;
            if (midRound) midRound();
        }
        driver.act();
        return showups > 0;
    }, std::chrono::seconds(90));
    // The handler refers to locals of this function, so it must be gone before they are, whether
    // or not the round ended.
    gameProxy.onCardShowupReceived.unsubscribe(&showups);
    EXPECT_TRUE(ended) << "no round ended; the local seat pressed " << driver.presses() << " controls, last "
                       << driver.lastPressed();
    EXPECT_TRUE(dealt) << "the local player's cards were never shown";
    EXPECT_GT(driver.presses(), 0) << "the local player never had a turn";
    return ended;
}

}  // namespace e2e
