// The screen tour of sign-in and the main menu: each screen and panel in a real (offscreen)
// window against the local backend, saved as build/screens/<name>.png (<name>-ar.png in Arabic).

#include "MenuApp.h"
#include "OffscreenTable.h"
#include "RewardWatch.h"
#include "TableSceneFixture.h"

#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "menu/MainMenuManager.h"
#include "rewards/WheelManager.h"
#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"
#include "platform/gst/CameraDevices.h"

#include <gtest/gtest.h>


namespace {

// The suffix ends each picture's file name, so the English and Arabic runs write different files:
// main-menu.png and main-menu-ar.png. The language string also becomes the test instance's name,
// so it must hold only characters that GoogleTest accepts there.
struct Language {
    const char* systemLanguage;
    const char* suffix;
};

class MenuScreenshots : public ::testing::TestWithParam<Language> {};

TEST_P(MenuScreenshots, EveryScreenAndPanelOfTheWayInRendersOffscreen) {
    e2e::OffscreenApplication application;

    engine::headless::TempFolder serverFolder, installation;
    server::testing::ServerProcess server(serverFolder.path() / "backend.sqlite", {"--time-scale", "600", "--seed", "4"});
    auto context = e2e::sceneContextFor(server);
    // The frames are taken in by the tour's own frames; nothing needs waking for them.
    context.cameras = std::make_shared<platform::gst::CameraDevices>(nullptr);
    e2e::MenuApp app(installation.path(), context, GetParam().systemLanguage);
    platform::qt::installServices(app.engine(), {context.assetRoot, false});
    platform::qt::GameWindow window(app.engine(), e2e::offscreenWindowOptions(context.assetRoot));
    window.show();
    app.driveWith([&](float dt) {
        window.runFrame(dt);
        platform::qt::Application::processEvents();
    });

    const auto folder = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    const auto shoot = [&](const std::string& shot) {
        app.runUntil([] { return false; }, std::chrono::seconds(1));  // pictures and labels settle
        const auto file = folder / (shot + GetParam().suffix + ".png");
        std::filesystem::remove(file);
        ASSERT_TRUE(window.saveScreenshot(file)) << file;
        EXPECT_TRUE(e2e::isRealPng(file)) << file << " is an empty frame";
    };

    app.engine().loadScene(app::kBootScene);
    ASSERT_TRUE(app.runUntilIn("Onboarding"));
    shoot("onboarding");
    app.click("Onboarding", "Onboarding/GuestButton");
    ASSERT_TRUE(app.runUntilIn("MainMenu"));
    ASSERT_TRUE(app.runUntil([&] { return !app.userId().empty(); }));
    // A newcomer's first profile of the day brings the daily reward.
    ASSERT_TRUE(app.runUntil([&] { return app.node("MainMenu", "MainMenu/DailyRewardPanel").activeSelf(); }));
    shoot("DailyRewardPanel");
    app.click("MainMenu", "MainMenu/DailyRewardPanel/OkButton");
    shoot("main-menu");

    // A newcomer has no friends yet: the screen says so and offers a table to share.
    app.click("MainMenu", "MainMenu/FriendsButton");
    ASSERT_TRUE(app.runUntil([&] { return app.node("MainMenu", "MainMenu/FriendsPanel/EmptyState").activeSelf(); }));
    shoot("friends-empty");
    app.click("MainMenu", "MainMenu/FriendsPanel/CloseButton");

    app.click("MainMenu", "MainMenu/Tables/CodeButton");
    app.node("MainMenu", "MainMenu/EnterCodePanel/Input").require<engine::InputField>().type("123456");
    shoot("enter-code");
    app.click("MainMenu", "MainMenu/EnterCodePanel/CloseButton");

    e2e::OtherPlayer other(server, "screens-other-player");
    other.invite(app.userId(), other.openPrivateTable());
    ASSERT_TRUE(app.runUntil([&] { return app.node("MainMenu", "MainMenu/NotificationPanel").activeSelf(); }));
    shoot("notification");
    app.click("MainMenu", "MainMenu/NotificationPanel/DeclineButton");

    app.click("MainMenu", "MainMenu/Header/ProfileButton");
    shoot("profile");
    app.click("MainMenu", "MainMenu/ProfilePanel/GenderButton");
    shoot("gender");
    app.click("MainMenu", "MainMenu/GenderPanel/CloseButton");
    app.click("MainMenu", "MainMenu/ProfilePanel/LanguageButton");
    shoot("language");
    app.click("MainMenu", "MainMenu/LanguagePanel/CloseButton");
    app.node("MainMenu", "MainMenu/PermissionPanel").setActive(true);  // what a phone without the camera allowed sees
    shoot("PermissionPanel");
    app.click("MainMenu", "MainMenu/PermissionPanel/AllowButton");
    app.click("MainMenu", "MainMenu/PermissionPanel/CloseButton");
    ASSERT_TRUE(app.runUntil([&] { return app.node("MainMenu", "MainMenu/VideoBackground/BgImgIOS").activeSelf(); }));
    shoot("main-menu-camera");  // this machine's last camera, or the generated picture

    // The countdown's series (a second each on this backend's clock), then the wheel at rest.
    e2e::RewardWatch rewards(app);
    ASSERT_TRUE(rewards.claimWhenDue());
    ASSERT_TRUE(app.runUntil([&] { return rewards.coinsDue(); }));
    shoot("RewardPanel");
    for (int claim = 2; claim <= 5; ++claim) ASSERT_TRUE(rewards.claimWhenDue()) << claim;
    ASSERT_TRUE(app.runUntil([&] { return app.node("MainMenu", "MainMenu/Header/RewardPanel/WheelButton").activeInHierarchy(); }));
    shoot("RewardPanel-wheel");
    app.click("MainMenu", "MainMenu/Header/RewardPanel/WheelButton");
    auto* wheel = app.node("MainMenu", "MainMenu/WheelPanel").get<WheelManager>();
    auto& hub = app.node("MainMenu", "MainMenu/WheelPanel/Hub").require<engine::Button>();
    ASSERT_TRUE(app.runUntil([&] { return hub.interactable; }));
    shoot("WheelPanel-ready");
    app.click("MainMenu", "MainMenu/WheelPanel/Hub");
    ASSERT_TRUE(app.runUntil([&] { return wheel->rewarded(); }, std::chrono::seconds(60)));
    shoot("WheelPanel");
    for (const auto& e : app.errors) ADD_FAILURE() << "logged: " << e;
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuScreenshots,
                         ::testing::Values(Language{"English", ""}, Language{"Arabic", "-ar"}),
                         [](const ::testing::TestParamInfo<Language>& l) { return std::string(l.param.systemLanguage); });

}  // namespace
