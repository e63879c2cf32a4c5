#include "app/scenes/GameSceneWiring.h"
#include "app/scenes/Scenes.h"
#include "engine/Layout.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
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

void enterTable(engine::Engine& e, FakeBackendState& backend) {
    e.loadScene(app::kBootScene);
    e.runFrame(0.02f);
    NetworkManager::Instance->clientFactory = FakeBackendClient::factory(std::shared_ptr<FakeBackendState>(&backend, [](auto*) {}));
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    backend.socket->finishConnect();
    e.runFrame(0.02f);
    backend.rpcs.at(0).answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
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
    enterTable(e, backend);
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

TEST_F(ScenesTest, BootBringsUpTheServicesAndTheWayInConnects) {
    auto backend = std::make_shared<FakeBackendState>();
    backend->autoConnect = false;
    app::registerScenes(e, context);
    e.loadScene(app::kBootScene);
    e.runFrame(0.02f);  // boot
    ASSERT_NE(NetworkManager::Instance, nullptr);
    NetworkManager::Instance->clientFactory = FakeBackendClient::factory(backend);
    e.runFrame(0.02f);  // the way in arrives
    e.runFrame(0.02f);  // and starts
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.mainMenu})) << (problems.empty() ? "" : problems.front());
    ASSERT_NE(backend->socket, nullptr);
    backend->socket->finishConnect();
    e.runFrame(0.02f);
    ASSERT_EQ(backend->rpcs.size(), 1u);
    EXPECT_EQ(backend->rpcs[0].id, "user_profile");
    backend->rpcs[0].answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
    e.runFrame(0.02f);
    ASSERT_EQ(backend->rpcs.size(), 2u);
    EXPECT_EQ(backend->rpcs[1].id, "find_room");
    EXPECT_EQ(backend->rpcs[1].payload, R"({"isPublic":true})");

    backend->socket->push("lobby-players",
                          R"({"list_players":[{"id":"me","name":"Guest12345","balance":50000}],"lobby_code":123456})");
    e.runFrame(0.02f);  // the table is asked for
    e.runFrame(0.02f);  // and arrives
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.game}));
    ASSERT_NE(GameManager::Instance, nullptr);
    e.runFrame(0.02f);
    EXPECT_EQ(GameManager::Instance->players().size(), 1u);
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
