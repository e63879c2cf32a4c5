/*
 * Runs the app's scenes on a headless engine with a fake backend, and checks the way from the
 * splash to a table, the disconnect screen, the portrait hint and the Arabic texts. Most tests
 * turn off the backend's autoConnect, register the scenes, let a helper load or walk to the scene
 * wanted, and step frames by hand, because a load or an answer shows its effect only as frames
 * run. The fixture's engine, context, backend and list of problems are shared by these steps, and
 * an empty problem list is the usual last check. Two tests load a layout directly instead, without
 * registering scenes.
 */
#include "SceneFlow.h"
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
#include "startup/onboarding/OnboardingManager.h"
#include "table/GameManager.h"

#include "app/scenes/GameSceneWiring.h"
#include "engine/Layout.h"
#include "menu/MainMenuManager.h"
#include "menu/MyUtilities.h"
#include "table/GameManager.h"

namespace {

using namespace scenes_test;

// Every element the table's components and its display bind is in the shipped layout.
TEST_F(ScenesTest, TheGameLayoutHasEveryElementTheTableBinds) {
    // The scene gets only its layout and its wiring here: no scenes are registered and no frame
    // runs, so a failure points at the layout or the wiring.
    auto& scene = e.createScene("Game");
    engine::loadLayout(scene, context.assetRoot / "layouts/Game.json");
    const auto wired = app::wireGameScene(scene, context.settings);
    EXPECT_NE(wired.table.gameManager, nullptr);
    EXPECT_NE(wired.hud, nullptr);
    // The streamed part of a gtest check is evaluated only when the check fails, so front() is
    // never called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// Differs from the base fixture only in the language handed to it, so the same flows and helpers
// run in Arabic.
struct ArabicScenesTest : ScenesTest {
    ArabicScenesTest() : ScenesTest("Arabic") {}

    // The label at `path` reads `text`, right to left, and no shown label of the scene is left
    // with its "@id".
    void expectArabic(const std::string& sceneName, const std::string& path, const std::string& text) {
        // ASSERT_NE returns from this helper alone: after a missing scene the calling test still
        // goes on to its next line.
        engine::Scene* scene = e.findScene(sceneName);
        ASSERT_NE(scene, nullptr) << sceneName;
        auto& label = scene->find(path)->require<engine::Text>();
        EXPECT_EQ(label.text, text);
        EXPECT_TRUE(label.rightToLeft);
        std::vector<std::string> left;
        // One list gathers the leftovers of every root, so a label forgotten anywhere in the scene
        // fails the check, not only one under `path`.
        for (const auto& root : scene->roots()) unlocalized(*root, left);
        EXPECT_TRUE(left.empty()) << left.front();
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
};

TEST_F(ArabicScenesTest, TheTableSpeaksArabicRightToLeftAndEveryLabelIsLocalized) {
    backend.autoConnect = false;
    app::registerScenes(e, context);
    enterTable(t, context, backend);
    expectArabic("Game", "Game/HUD/AddBotButton", "+ روبوت");
}

engine::Screen windowOf(float w, float h) {
    engine::Screen screen;
    screen.size = {w, h};
    return screen;
}

// The hint covers every scene while the window is portrait, in the language in use, and goes
// once the phone is turned; the rows run right to left only in Arabic.
void turnThePhone(engine::headless::TestEngine& t, const app::SceneContext& context, FakeBackendState& backend,
                  const std::string& message, bool rightToLeft) {
    // Changes the engine's screen and leaves it at the last size, so each test calls this once on
    // its own fixture.
    engine::Engine& e = t.engine();
    backend.autoConnect = false;
    app::registerScenes(e, context);
    e.loadScene(app::kBootScene);
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    EXPECT_EQ(e.rightToLeft(), rightToLeft);
    // The cover lives in the long-lived scene, not in the boot scene loaded above. It is looked up
    // once and the same node is followed through every window size.
    engine::Node* cover = e.longLivedScene().find("PortraitHint/Cover");
    ASSERT_NE(cover, nullptr);
    // The order matters: the hint must appear (1280x720 to 720x1280), stay up over another
    // portrait size, and go again at 1024x768. The square 900x900 counts as not portrait, so
    // height must exceed width.
    const struct {
        float w, h;
        bool shown;
    } windows[] = {{1280, 720, false}, {720, 1280, true}, {1080, 2340, true}, {1024, 768, false}, {900, 900, false}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.w) + "x" + std::to_string(w.h));
        e.setScreen(windowOf(w.w, w.h));
        // A single frame is all the cover gets to follow the new size.
        e.runFrame(0.02f);
        EXPECT_EQ(cover->activeInHierarchy(), w.shown);
        if (!w.shown) continue;
        const auto& text = cover->child("Message").require<engine::Text>();
        EXPECT_EQ(text.text, message);
        EXPECT_EQ(text.rightToLeft, rightToLeft);
    }
}

TEST_F(ScenesTest, APortraitWindowAsksToTurnThePhone) {
    turnThePhone(t, context, backend, "Turn your phone", false);
    // Checked here because the helper is not a fixture member and cannot see the list; it also
    // runs when the helper returned early.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ArabicScenesTest, APortraitWindowAsksToTurnThePhoneInArabic) {
    turnThePhone(t, context, backend, "أدر هاتفك", true);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ScenesTest, TheSplashHandsANewcomerToOnboardingAndAGuestReachesTheMenuAndAPublicTable) {
    backend.autoConnect = false;
    app::registerScenes(e, context);
    // The last argument tells whether the player has been here before: false ends at onboarding,
    // true ends at the main menu.
    throughTheSplash(t, context, backend, false);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_NE(CustomPushManager::Instance, nullptr);
    // Onboarding asks for the profile; the guest needs no answer to go on.
    EXPECT_EQ(rpcIds(backend), std::vector<std::string>{"user_profile"});
    // The press itself happens inside the assertion, so removing the check would remove the step
    // too.
    ASSERT_TRUE(pressed(e, "Onboarding", "Onboarding/GuestButton"));
    // Index 0 is the user_profile request, just shown to be the only one. It is answered after the
    // guest button was pressed, so the press comes while the profile is still pending.
    backend.rpcs[0].answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest12345","Balance":50000})"});
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    // Comparing the whole list also proves that onboarding was unloaded, not merely covered by the
    // menu.
    EXPECT_EQ(e.loadedScenes(), (std::vector<std::string>{context.settings.scenes.mainMenu}));
    EXPECT_FALSE(MyUtilities::isFirstEntry(e.preferences()));
    ASSERT_TRUE(pressed(e, "MainMenu", "MainMenu/Tables/PublicButton"));
    e.runFrame(0.02f);
    // back() on an empty vector is undefined, so this check has to stop the test first.
    ASSERT_FALSE(backend.rpcs.empty());
    EXPECT_EQ(backend.rpcs.back().id, "find_room");
    EXPECT_EQ(backend.rpcs.back().payload, R"({"isPublic":true})");

    // Plays the server's side of the match: the one listed player carries the id of the profile
    // answered above, and the table must end up with exactly that one seat.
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

TEST_F(ArabicScenesTest, TheMenuAndSignInSpeakArabicAndEveryShownLabelIsLocalized) {
    backend.autoConnect = false;
    app::registerScenes(e, context);
    enterMenu(t, context, backend);
    engine::Scene* menu = e.findScene("MainMenu");
    ASSERT_NE(menu, nullptr);
    // Every panel open at once, so that every label is shown.
    for (const char* panel : {"EnterCodePanel", "NotificationPanel", "ProfilePanel", "GenderPanel", "LanguagePanel",
                              "DailyRewardPanel", "WheelPanel"})
        menu->find(std::string("MainMenu/") + panel)->setActive(true);
    // Lets the panels just opened run a frame before their labels are read.
    e.runFrame(0.02f);
    // Names one label for its exact text, but the sweep inside covers the opened panels as well.
    expectArabic("MainMenu", "MainMenu/Tables/CodeButton/Label", "انضم برمز");
}

// Where the games platform's button is not offered, the sign-in column closes up around its row:
// the felt keeps the same margins around what it holds, and no empty row.
TEST(OnboardingLayout, TheFeltFitsTheButtonsOfEveryPlatform) {
    // Plain numbers, so they outlive the engine they were measured in, which is destroyed at the
    // end of each pass.
    struct Margins {
        float aboveWelcome, belowLast, titleToFelt;
    };
    std::vector<Margins> seen;
    for (const auto platform :
         {engine::RuntimePlatform::Android, engine::RuntimePlatform::Desktop, engine::RuntimePlatform::IPhonePlayer}) {
        const bool android = platform == engine::RuntimePlatform::Android;
        SCOPED_TRACE(android ? "Android" : "elsewhere");
        // The platform is fixed when the engine is built, so each platform needs an engine of its
        // own.
        engine::headless::TestEngine t({.platform = platform});
        auto& scene = t.engine().createScene("Onboarding");
        engine::loadLayout(scene, realContext().assetRoot / "layouts/Onboarding.json");
        auto& root = *scene.find("Onboarding");
        // The manager comes after the layout whose nodes it works on, and a frame runs before
        // anything is measured.
        root.add<OnboardingManager>(OnboardingManager::Settings{});
        t.engine().runFrame(0.02f);
        EXPECT_EQ(root.child(OnboardingManager::GOOGLE_PLAY_BUTTON).activeSelf(), android);
        // A position is the node's centre and y grows downwards: a node at y 300 with height 80
        // has its top at 260 and its bottom at 340. Both position and size must be set on every
        // node measured.
        const auto top = [](const engine::Node& n) { return n.position->y - n.size->y / 2; };
        const auto bottom = [](const engine::Node& n) { return n.position->y + n.size->y / 2; };
        const auto& felt = root.child(OnboardingManager::FELT);
        // The lowest button on show depends on the platform; measuring to the hidden one would
        // give a wrong margin.
        const auto& last = root.child(android ? OnboardingManager::GOOGLE_PLAY_BUTTON : OnboardingManager::FACEBOOK_BUTTON);
        seen.push_back({top(root.child("Welcome")) - top(felt), bottom(felt) - bottom(last),
                        top(felt) - bottom(root.child("Title"))});
        EXPECT_LT(seen.back().belowLast, last.size->y) << "room for another button below the last one";
    }
    // The first pass, Android, is the reference for the others. The float comparison allows for
    // rounding, since the margins come from different positions.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_FLOAT_EQ(seen[i].aboveWelcome, seen[0].aboveWelcome) << i;
        EXPECT_FLOAT_EQ(seen[i].belowLast, seen[0].belowLast) << i;
        EXPECT_FLOAT_EQ(seen[i].titleToFelt, seen[0].titleToFelt) << i;
    }
}

TEST_F(ScenesTest, TheSplashHandsAReturningPlayerStraightToTheMenu) {
    backend.autoConnect = false;
    app::registerScenes(e, context);
    throughTheSplash(t, context, backend, true);
    EXPECT_NE(MainMenuManager::Instance, nullptr);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The splash's layout has every element the splash binds, and each of its panels speaks the
// current language.
TEST_F(ArabicScenesTest, TheSplashAndItsUpdatePanelsAreLocalized) {
    app::registerScenes(e, context);
    // The answers must be in place before the boot scene loads. The address is the configured one
    // with the app version appended, so it has to be built the same way here.
    t.web().answer(context.settings.startup.serverSelectionUrl + e.device().appVersion, 200, R"({"server":"dev"})");
    // The app is at 1.0.0, below both versions, and the forced update wins: its panel opens by
    // itself.
    t.web().answer(context.settings.startup.versionUrl, 200,
                   R"({"force_update_version":"2.0","soft_update_version":"2.0"})");
    e.loadScene(app::kBootScene);
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
    engine::Scene* splash = e.findScene(context.settings.scenes.splash);
    // A missing splash may come without a recorded problem, so the message must not call front()
    // unchecked.
    ASSERT_NE(splash, nullptr) << (problems.empty() ? "" : problems.front());
    auto& required = *splash->find("Splash/UpdateRequired");
    EXPECT_TRUE(required.activeSelf());
    // The offer does not come up in this case, so it is opened by hand to have its labels checked
    // too.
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
    // The manager exists only once the boot scene has run, and the factory must be replaced before
    // the disconnect screen loads. The shared_ptr has a deleter that does nothing, because the
    // caller owns the backend state, which must therefore outlive the clients made from it.
    NetworkManager::Instance->clientFactory =
        FakeBackendClient::factory(std::shared_ptr<FakeBackendState>(&backend, [](auto*) {}));
    // Additive loading keeps the scene underneath loaded; the disconnect screen then stands last
    // in the list of scenes.
    e.loadScene(context.settings.scenes.disconnect, engine::LoadSceneMode::Additive);
    for (int i = 0; i < 3; ++i) e.runFrame(0.02f);
}

TEST_F(ScenesTest, TheDisconnectScreenCoversWhatRunsAndItsQuestionHasItsButtons) {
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
    // Opens the question directly, without waiting for reconnect attempts to run out.
    manager.showPrompt();
    auto& tryAgain = screen->find("Disconnect/DisconnectFromServerPanel/TryAgainButton")->require<engine::Button>();
    EXPECT_TRUE(tryAgain.click());
    // No frame is run after the click, so the click itself has to close the panel.
    EXPECT_FALSE(screen->find("Disconnect/DisconnectFromServerPanel")->activeSelf());
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(ArabicScenesTest, TheDisconnectScreenSpeaksArabic) {
    backend.autoConnect = false;
    openDisconnectScreen(e, context, backend);
    engine::Scene* screen = e.findScene(context.settings.scenes.disconnect);
    ASSERT_NE(screen, nullptr);
    // The question's labels join the sweep below only once its panel is open.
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
