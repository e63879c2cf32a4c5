#include "app/scenes/GameSceneWiring.h"
#include "app/scenes/Scenes.h"
#include "engine/Layout.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "menu/MyUtilities.h"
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

// The RPC ids sent so far, in order.
std::vector<std::string> rpcIds(const FakeBackendState& backend) {
    std::vector<std::string> ids;
    for (const auto& rpc : backend.rpcs) ids.push_back(rpc.id);
    return ids;
}

bool pressed(engine::Engine& e, const std::string& scene, const std::string& path) {
    engine::Scene* loaded = e.findScene(scene);
    return loaded && loaded->find(path) && loaded->find(path)->require<engine::Button>().click();
}

// Boot, the first profile, onboarding as a guest: the main menu is up.
void enterMenu(engine::Engine& e, FakeBackendState& backend) {
    e.loadScene(app::kBootScene);
    e.runFrame(0.02f);
    NetworkManager::Instance->clientFactory = FakeBackendClient::factory(std::shared_ptr<FakeBackendState>(&backend, [](auto*) {}));
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    backend.socket->finishConnect();
    for (int i = 0; i < 8; ++i) e.runFrame(0.02f);
    backend.rpcs.at(0).answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    EXPECT_TRUE(pressed(e, "Onboarding", "Onboarding/GuestButton"));
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
}

void enterTable(engine::Engine& e, FakeBackendState& backend) {
    enterMenu(e, backend);
    EXPECT_TRUE(pressed(e, "MainMenu", "MainMenu/Tables/PublicButton"));
    e.runFrame(0.02f);
    backend.socket->push("lobby-players", R"({"list_players":[{"id":"me","name":"Guest12345","balance":50000}]})");
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
}

struct ArabicScenesTest : ScenesTest {
    ArabicScenesTest() : ScenesTest("Arabic") {}

    // The label at `path` reads `text`, right to left, and no shown label of the scene is left
    // with its "@id".
    void expectArabic(const std::string& sceneName, const std::string& path, const std::string& text) {
        engine::Scene* scene = e.findScene(sceneName);
        ASSERT_NE(scene, nullptr) << sceneName;
        auto& label = scene->find(path)->require<engine::Text>();
        EXPECT_EQ(label.text, text);
        EXPECT_TRUE(label.rightToLeft);
        std::vector<std::string> left;
        for (const auto& root : scene->roots()) unlocalized(*root, left);
        EXPECT_TRUE(left.empty()) << left.front();
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
};

TEST_F(ArabicScenesTest, TheTableSpeaksArabicRightToLeftAndEveryLabelIsLocalized) {
    FakeBackendState backend;
    backend.autoConnect = false;
    app::registerScenes(e, context);
    enterTable(e, backend);
    expectArabic("Game", "Game/HUD/AddBotButton", "+ روبوت");
}

TEST_F(ScenesTest, BootConnectsANewcomerSignsInAsAGuestAndTheMenuFindsAPublicTable) {
    auto backend = std::make_shared<FakeBackendState>();
    backend->autoConnect = false;
    app::registerScenes(e, context);
    e.loadScene(app::kBootScene);
    e.runFrame(0.02f);  // boot
    ASSERT_NE(NetworkManager::Instance, nullptr);
    NetworkManager::Instance->clientFactory = FakeBackendClient::factory(backend);
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    ASSERT_NE(backend->socket, nullptr);
    EXPECT_TRUE(rpcIds(*backend).empty()) << "nothing is asked before the socket is open";
    backend->socket->finishConnect();
    for (int i = 0; i < 8; ++i) e.runFrame(0.02f);
    ASSERT_EQ(rpcIds(*backend), std::vector<std::string>{"user_profile"});
    EXPECT_EQ(e.loadedScenes(), std::vector<std::string>{app::kBootScene}) << "the way in waits for the profile";
    backend->rpcs[0].answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.onBoarding})) << (problems.empty() ? "" : problems.front());
    // Onboarding asks for the profile again; the guest needs no answer to go on.
    ASSERT_TRUE(pressed(e, "Onboarding", "Onboarding/GuestButton"));
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.mainMenu}));
    EXPECT_FALSE(MyUtilities::isFirstEntry(e.preferences()));
    ASSERT_TRUE(pressed(e, "MainMenu", "MainMenu/Tables/PublicButton"));
    e.runFrame(0.02f);
    ASSERT_FALSE(backend->rpcs.empty());
    EXPECT_EQ(backend->rpcs.back().id, "find_room");
    EXPECT_EQ(backend->rpcs.back().payload, R"({"isPublic":true})");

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

TEST_F(ArabicScenesTest, TheMenuAndSignInSpeakArabicAndEveryShownLabelIsLocalized) {
    FakeBackendState backend;
    backend.autoConnect = false;
    app::registerScenes(e, context);
    enterMenu(e, backend);
    engine::Scene* menu = e.findScene("MainMenu");
    ASSERT_NE(menu, nullptr);
    // Every panel open at once, so that every label is shown.
    for (const char* panel : {"EnterCodePanel", "NotificationPanel", "ProfilePanel", "GenderPanel", "LanguagePanel"})
        menu->find(std::string("MainMenu/") + panel)->setActive(true);
    e.runFrame(0.02f);
    expectArabic("MainMenu", "MainMenu/Tables/CodeButton/Label", "انضم برمز");
}

}  // namespace
