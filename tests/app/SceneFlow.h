#pragma once
// The app's scenes on the headless engine with the real settings and layouts, and a fake
// backend: the way from Boot to the main menu and to a table.

#include "app/scenes/Scenes.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "menu/MyUtilities.h"
#include "server_link/NetworkManager.h"
#include "server_link/testing/FakeBackendClient.h"
#include "tests/video/FakeCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenes_test {

using QuorvexUtilities::ServerLink::testing::FakeBackendClient;
using QuorvexUtilities::ServerLink::testing::FakeBackendState;

inline app::SceneContext realContext() {
    app::SettingsSources sources;
    sources.defaultsFile = std::filesystem::path(ZEMBRIK_TEST_CONFIG_DIR) / "settings.toml";
    app::SceneContext context;
    context.settings = app::loadSettings(sources);
    context.assetRoot = context.settings.assets.root;
    // A call that keeps to itself: these tests are about the table, not its video.
    context.makeCall = [](const app::CallRequest&) { return std::make_unique<FakeCall>(); };
    return context;
}

inline engine::headless::TestEngineOptions inLanguage(const char* language) {
    engine::headless::TestEngineOptions options;
    options.systemLanguage = language;
    return options;
}

// Shown labels whose text is still an "@id" (not localized) under `node`.
inline void unlocalized(const engine::Node& node, std::vector<std::string>& out) {
    if (!node.activeInHierarchy()) return;
    if (auto* text = node.get<engine::Text>(); text && !text->text->empty() && text->text->front() == '@')
        out.push_back(node.path());
    for (const auto& child : node.children()) unlocalized(*child, out);
}

struct ScenesTest : ::testing::Test {
    std::vector<std::string> problems;
    // Before the engine, so that the clients and sockets the engine still holds when it goes
    // find their backend there.
    FakeBackendState backend;
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    app::SceneContext context = realContext();

    explicit ScenesTest(const char* language = "English") : t(inLanguage(language)) {}
    void SetUp() override {
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            if (type != engine::LogType::Log && type != engine::LogType::Warning) problems.push_back(m);
        });
    }
};

// The RPC ids sent so far, in order.
inline std::vector<std::string> rpcIds(const FakeBackendState& backend) {
    std::vector<std::string> ids;
    for (const auto& rpc : backend.rpcs) ids.push_back(rpc.id);
    return ids;
}

inline bool pressed(engine::Engine& e, const std::string& scene, const std::string& path) {
    engine::Scene* loaded = e.findScene(scene);
    return loaded && loaded->find(path) && loaded->find(path)->require<engine::Button>().click();
}

// Boot, then the splash with its endpoints answered (the development server, no update). A
// returning player has the profile fetched and lands in the main menu; a newcomer in onboarding.
inline void throughTheSplash(engine::headless::TestEngine& t, const app::SceneContext& context,
                             FakeBackendState& backend, bool returning,
                             const std::string& profile = R"({"id":"me","DisplayName":"Guest12345","Balance":50000})") {
    auto& e = t.engine();
    t.web().answer(context.settings.startup.serverSelectionUrl + e.device().appVersion, 200, R"({"server":"dev"})");
    t.web().answer(context.settings.startup.versionUrl, 200,
                   R"({"force_update_version":"0.0.0","soft_update_version":"0.0.0"})");
    if (returning) MyUtilities::setFirstEntry(e.preferences());
    e.loadScene(app::kBootScene);
    e.runFrame(0.02f);  // boot
    ASSERT_NE(NetworkManager::Instance, nullptr);
    NetworkManager::Instance->clientFactory = FakeBackendClient::factory(std::shared_ptr<FakeBackendState>(&backend, [](auto*) {}));
    e.runFrame(0.02f);  // the splash asks, and connects
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.splash}));
    ASSERT_NE(backend.socket, nullptr);
    backend.socket->finishConnect();
    e.runFor(context.settings.startup.loadingTime + 0.1, 0.02f);
    if (returning && backend.answerAtOnce.count("user_profile")) {
        ASSERT_FALSE(backend.rpcs.empty());
        EXPECT_EQ(backend.rpcs[0].id, "user_profile") << "answered at once, and the menu is already up";
    } else if (returning) {
        ASSERT_EQ(rpcIds(backend), std::vector<std::string>{"user_profile"});
        backend.rpcs[0].answer.complete({"user_profile", profile});
    }
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);  // the next scene is asked for, arrives and starts
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{returning ? context.settings.scenes.mainMenu
                                                                    : context.settings.scenes.onBoarding}));
}

// A newcomer through the splash and onboarding as a guest: the main menu is up with a profile.
inline void enterMenu(engine::headless::TestEngine& t, const app::SceneContext& context, FakeBackendState& backend) {
    auto& e = t.engine();
    throughTheSplash(t, context, backend, false);
    // Onboarding's own profile request; the menu's stay open for the test to answer.
    backend.rpcs.at(0).answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
    e.runFrame(0.02f);
    EXPECT_TRUE(pressed(e, "Onboarding", "Onboarding/GuestButton"));
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
}

inline void enterTable(engine::headless::TestEngine& t, const app::SceneContext& context, FakeBackendState& backend) {
    auto& e = t.engine();
    enterMenu(t, context, backend);
    EXPECT_TRUE(pressed(e, "MainMenu", "MainMenu/Tables/PublicButton"));
    e.runFrame(0.02f);
    backend.socket->push("lobby-players", R"({"list_players":[{"id":"me","name":"Guest12345","balance":50000}],"lobby_code":123456})");
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
}

}  // namespace scenes_test
