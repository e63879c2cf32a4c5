// The screen tour's table with live pictures: the app's table in a real (offscreen) window, with
// two other players whose calls send their test pictures into the seats.

#include "OffscreenTable.h"
#include "ScreenTour.h"
#include "VideoConferenceFixture.h"

#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Language {
    const char* systemLanguage;
};

class VideoScreenshot : public e2e::VideoConferenceE2E, public ::testing::WithParamInterface<Language> {};

TEST_P(VideoScreenshot, ATableWithPicturesInTheSeatsRendersOffscreen) {
    e2e::OffscreenApplication application;
    std::unique_ptr<platform::qt::GameWindow> window;
    systemLanguage = GetParam().systemLanguage;
    onAppMade = [&](e2e::MenuApp& made) {
        platform::qt::installServices(made.engine(), {context.assetRoot, false});
        window = std::make_unique<platform::qt::GameWindow>(made.engine(), e2e::offscreenWindowOptions(context.assetRoot));
        window->show();
        made.driveWith([&](float dt) {
            window->runFrame(dt);
            platform::qt::Application::processEvents();
        });
    };

    e2e::RemotePeer& x = sitDown();
    e2e::RemotePeer& y = peer("video-device-0002");
    y.player.joinTable(code);
    ASSERT_TRUE(runUntil([] { return GameManager::Instance->players().size() == 3; }));
    y.joinCall(std::to_string(code));
    ASSERT_TRUE(runUntil([&] { return shows(x) && shows(y); })) << "each seat shows its own player's colour";
    runUntil([] { return false; }, std::chrono::seconds(1));  // a few more frames reach the window

    e2e::ScreenTour tour(*window, app->engine(), GetParam().systemLanguage,
                         std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / "screens", [&] {
                             window->runFrame(1.0f / 60);
                             platform::qt::Application::processEvents();
                         });
    EXPECT_TRUE(tour.shoot("table-video"));
    tour.checkAudit();
    // The window goes before the app it draws.
    peers.clear();
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(Languages, VideoScreenshot,
                         ::testing::Values(Language{"English"}, Language{"Arabic"}),
                         [](const ::testing::TestParamInfo<Language>& l) { return std::string(l.param.systemLanguage); });

}  // namespace
