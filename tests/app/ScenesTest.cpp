#include "app/scenes/GameSceneWiring.h"
#include "app/scenes/Scenes.h"
#include "diagnostics/CustomPushManager.h"
#include "engine/Layout.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "menu/MyUtilities.h"
#include "server_link/DisconnectManager.h"
#include "server_link/NetworkManager.h"
#include "server_link/testing/FakeBackendClient.h"
#include "table/GameManager.h"

#include <gtest/gtest.h>

namespace {

using QuorvexUtilities::ServerLink::testing::FakeBackendClient;
using QuorvexUtilities::ServerLink::testing::FakeBackendState;

app::SceneContext realContext() {
    app::SettingsSources sources;
    sources.defaultsFile = std::filesystem::path(ZEMBRIK_TEST_CONFIG_DIR) / "settings.toml";
    app::SceneContext context;
    context.settings = app::loadSettings(sources);
    context.assetRoot = context.settings.assets.root;
    return context;
}

engine::headless::TestEngineOptions inLanguage(const char* language) {
    engine::headless::TestEngineOptions options;
    options.systemLanguage = language;
    return options;
}

// Shown labels whose text is still an "@id" (not localized) under `node`.
void unlocalized(const engine::Node& node, std::vector<std::string>& out) {
    if (!node.activeInHierarchy()) return;
    if (auto* text = node.get<engine::Text>(); text && !text->text.empty() && text->text.front() == '@')
        out.push_back(node.path());
    for (const auto& child : node.children()) unlocalized(*child, out);
}

struct ScenesTest : ::testing::Test {
    std::vector<std::string> problems;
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

// Every element the table's components and its display bind is in the shipped layout.
TEST_F(ScenesTest, TheGameLayoutHasEveryElementTheTableBinds) {
    auto& scene = e.createScene("Game");
    engine::loadLayout(scene, context.assetRoot / "layouts/Game.json");
    const auto wired = app::wireGameScene(scene, context.settings);
    EXPECT_NE(wired.table.gameManager, nullptr);
    EXPECT_NE(wired.hud, nullptr);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// Boot, then the splash with its endpoints answered (the development server, no update) for a
// returning player, until the way in is shown; its Play button then asks for a table.
void throughTheSplash(engine::headless::TestEngine& t, const app::SceneContext& context, FakeBackendState& backend) {
    auto& e = t.engine();
    t.web().answer(context.settings.startup.serverSelectionUrl + e.device().appVersion, 200, R"({"server":"dev"})");
    t.web().answer(context.settings.startup.versionUrl, 200,
                   R"({"force_update_version":"0.0.0","soft_update_version":"0.0.0"})");
    MyUtilities::setFirstEntry(e.preferences());
    e.loadScene(app::kBootScene);
    e.runFrame(0.02f);  // boot
    ASSERT_NE(NetworkManager::Instance, nullptr);
    NetworkManager::Instance->clientFactory = FakeBackendClient::factory(std::shared_ptr<FakeBackendState>(&backend, [](auto*) {}));
    e.runFrame(0.02f);  // the splash asks, and connects
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.splash}));
    ASSERT_NE(backend.socket, nullptr);
    backend.socket->finishConnect();
    e.runFor(context.settings.startup.loadingTime + 0.1, 0.02f);
    ASSERT_EQ(backend.rpcs.size(), 1u);
    EXPECT_EQ(backend.rpcs[0].id, "user_profile");
    backend.rpcs[0].answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
    e.runFrame(0.02f);  // the main menu is asked for
    e.runFrame(0.02f);  // and arrives
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.mainMenu}));
}

void enterTable(engine::headless::TestEngine& t, const app::SceneContext& context, FakeBackendState& backend) {
    auto& e = t.engine();
    throughTheSplash(t, context, backend);
    ASSERT_TRUE(e.findScene(context.settings.scenes.mainMenu)->find("Background/Play")->require<engine::Button>().click());
    e.runFrame(0.02f);
    backend.rpcs.at(1).answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
    e.runFrame(0.02f);
    backend.socket->push("lobby-players", R"({"list_players":[{"id":"me","name":"Guest12345","balance":50000}]})");
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
}

struct ArabicScenesTest : ScenesTest {
    ArabicScenesTest() : ScenesTest("Arabic") {}
};

TEST_F(ArabicScenesTest, TheTableSpeaksArabicRightToLeftAndEveryLabelIsLocalized) {
    FakeBackendState backend;
    backend.autoConnect = false;
    app::registerScenes(e, context);
    enterTable(t, context, backend);
    engine::Scene* game = e.findScene("Game");
    ASSERT_NE(game, nullptr);
    auto& addBot = game->find("Game/HUD/AddBotButton")->require<engine::Text>();
    EXPECT_EQ(addBot.text, "+ روبوت");
    EXPECT_TRUE(addBot.rightToLeft);
    std::vector<std::string> left;
    for (const auto& root : game->roots()) unlocalized(*root, left);
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ScenesTest, BootBringsUpTheServicesAndTheSplashHandsOverToTheWayIn) {
    FakeBackendState backend;
    backend.autoConnect = false;
    app::registerScenes(e, context);
    throughTheSplash(t, context, backend);
    EXPECT_NE(CustomPushManager::Instance, nullptr);
    auto& menu = *e.findScene(context.settings.scenes.mainMenu);
    auto& play = menu.find("Background/Play")->require<engine::Button>();
    ASSERT_TRUE(play.click());
    e.runFrame(0.02f);
    ASSERT_EQ(backend.rpcs.size(), 2u);
    EXPECT_EQ(backend.rpcs[1].id, "user_profile");
    backend.rpcs[1].answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
    e.runFrame(0.02f);
    ASSERT_EQ(backend.rpcs.size(), 3u);
    EXPECT_EQ(backend.rpcs[2].id, "find_room");
    EXPECT_EQ(backend.rpcs[2].payload, R"({"isPublic":true})");

    backend.socket->push("lobby-players",
                         R"({"list_players":[{"id":"me","name":"Guest12345","balance":50000}],"lobby_code":123456})");
    e.runFrame(0.02f);  // the table is asked for
    e.runFrame(0.02f);  // and arrives
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.game}));
    ASSERT_NE(GameManager::Instance, nullptr);
    e.runFrame(0.02f);
    EXPECT_EQ(GameManager::Instance->players().size(), 1u);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The splash's layout has every element the splash binds, and each of its panels speaks the
// current language.
TEST_F(ArabicScenesTest, TheSplashAndItsUpdatePanelsAreLocalized) {
    app::registerScenes(e, context);
    t.web().answer(context.settings.startup.serverSelectionUrl + e.device().appVersion, 200, R"({"server":"dev"})");
    t.web().answer(context.settings.startup.versionUrl, 200,
                   R"({"force_update_version":"2.0","soft_update_version":"2.0"})");
    e.loadScene(app::kBootScene);
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    engine::Scene* splash = e.findScene(context.settings.scenes.splash);
    ASSERT_NE(splash, nullptr) << (problems.empty() ? "" : problems.front());
    auto& required = *splash->find("Splash/UpdateRequired");
    EXPECT_TRUE(required.activeSelf());
    splash->find("Splash/UpdateOffered")->setActive(true);
    std::vector<std::string> left;
    for (const auto& root : splash->roots()) unlocalized(*root, left);
    EXPECT_TRUE(left.empty()) << left.front();
    auto& server = splash->find("Splash/Server")->require<engine::Text>();
    EXPECT_EQ(server.text, "الخادم: dev");
    EXPECT_TRUE(server.rightToLeft);
    EXPECT_EQ(splash->find("Splash/Version")->require<engine::Text>().text, "v1.0.0");
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The disconnect screen over the way in: every element it binds is in its layout, in each language.
void openDisconnectScreen(engine::Engine& e, const app::SceneContext& context, FakeBackendState& backend) {
    app::registerScenes(e, context);
    e.loadScene(app::kBootScene);
    e.runFrame(0.02f);
    NetworkManager::Instance->clientFactory =
        FakeBackendClient::factory(std::shared_ptr<FakeBackendState>(&backend, [](auto*) {}));
    e.loadScene(context.settings.scenes.disconnect, engine::LoadSceneMode::Additive);
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
}

TEST_F(ScenesTest, TheDisconnectScreenCoversWhatRunsAndItsQuestionHasItsButtons) {
    FakeBackendState backend;
    backend.autoConnect = false;
    openDisconnectScreen(e, context, backend);
    engine::Scene* screen = e.findScene(context.settings.scenes.disconnect);
    ASSERT_NE(screen, nullptr) << (problems.empty() ? "" : problems.front());
    EXPECT_EQ(e.loadedScenes().back(), context.settings.scenes.disconnect);
    auto& manager = screen->find("Disconnect")->require<DisconnectManager>();
    EXPECT_TRUE(manager.isActiveScreen());
    EXPECT_EQ(manager.settings.connection, context.settings.connection);
    EXPECT_EQ(manager.settings.menuSceneName, context.settings.scenes.mainMenu);
    EXPECT_TRUE(screen->find("Disconnect/ReconnectingSocketCover")->activeInHierarchy());
    manager.showPrompt();
    auto& tryAgain = screen->find("Disconnect/DisconnectFromServerPanel/TryAgainButton")->require<engine::Button>();
    EXPECT_TRUE(tryAgain.click());
    EXPECT_FALSE(screen->find("Disconnect/DisconnectFromServerPanel")->activeSelf());
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ArabicScenesTest, TheDisconnectScreenSpeaksArabic) {
    FakeBackendState backend;
    backend.autoConnect = false;
    openDisconnectScreen(e, context, backend);
    engine::Scene* screen = e.findScene(context.settings.scenes.disconnect);
    ASSERT_NE(screen, nullptr);
    screen->find("Disconnect")->require<DisconnectManager>().showPrompt();
    auto& title = screen->find("Disconnect/ReconnectingSocketCover/Title")->require<engine::Text>();
    EXPECT_EQ(title.text, "انقطع الاتصال");
    EXPECT_TRUE(title.rightToLeft);
    std::vector<std::string> left;
    for (const auto& root : screen->roots()) unlocalized(*root, left);
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
