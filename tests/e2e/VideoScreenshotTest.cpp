// The screen tour's table with live pictures: the app's table in a real (offscreen) window, with
// two other players whose calls send their test pictures into the seats.

#include "OffscreenTable.h"
#include "VideoConferenceFixture.h"

#include "platform/qt/Application.h"
#include "platform/qt/GameWindow.h"
#include "platform/qt/Services.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Language {
    const char* systemLanguage;
    const char* suffix;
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

    const auto folder = std::filesystem::path(ZEMBRIK_SCREENSHOT_DIR) / "screens";
    std::filesystem::create_directories(folder);
    const auto file = folder / (std::string("table-video") + GetParam().suffix + ".png");
    std::filesystem::remove(file);
    ASSERT_TRUE(window->saveScreenshot(file)) << file;
    EXPECT_TRUE(e2e::isRealPng(file)) << file << " is an empty frame";
    // The window goes before the app it draws.
    peers.clear();
    window.reset();
}

INSTANTIATE_TEST_SUITE_P(Languages, VideoScreenshot,
                         ::testing::Values(Language{"English", ""}, Language{"Arabic", "-ar"}),
                         [](const ::testing::TestParamInfo<Language>& l) { return std::string(l.param.systemLanguage); });

}  // namespace
