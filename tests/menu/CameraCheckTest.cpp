/*
 * Checks which of two nodes the menu's camera check turns on: the video background when the camera
 * may be used, the permission panel otherwise. Each case builds a fresh engine for its platform,
 * with a fake Android holding the granted permissions, and calls cameraPermissionCheck directly.
 */
#include "menu/MainMenuManager.h"

#include "engine/Node.h"
#include "engine/headless/TestEngine.h"
#include "tests/video/FakeAndroid.h"
#include "video/PermissionPanel.h"
#include "video/PermissionsHelper.h"

#include <gtest/gtest.h>

namespace {

// The menu's camera check on its own: the menu's node stays hidden, so nothing else of it runs.
TEST(CameraCheck, AnAllowedCameraShowsTheBackgroundAMissingOneThePermissionPanel) {
    // The panel's expected state is not stored, as it must be the opposite of background.
    struct Case {
        const char* name;
        engine::RuntimePlatform platform;
        std::set<std::string> granted;
        bool background;
    };
    const Case cases[] = {
        {"desktop", engine::RuntimePlatform::Desktop, {}, true},
        {"android, camera allowed", engine::RuntimePlatform::Android, {PermissionsHelper::CAMERA}, true},
        {"android, microphone only", engine::RuntimePlatform::Android, {PermissionsHelper::MICROPHONE}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::headless::TestEngine t({.platform = c.platform});
        auto& scene = t.engine().activeScene();
        auto& android = videotest::addFakeAndroid(scene, c.granted);
        auto& root = scene.createRoot("MainMenu");
        auto& menuNode = root.addChild("Manager");
        // Hidden before the component is added, so the menu's own start-up does not run.
        menuNode.setActive(false);
        auto& menu = menuNode.add<MainMenuManager>(MainMenuManager::Settings{});
        auto& background = root.addChild("VideoBackground");
        // Both targets start hidden. One that is found active afterwards was therefore turned on
        // by the check.
        background.setActive(false);
        auto& panelNode = root.addChild("PermissionPanel");
        panelNode.setActive(false);
        menu.videoBackground = &background;
        menu.permissionPanel = &panelNode.add<PermissionPanel>();
        t.engine().runFrame(0.02f);

        menu.cameraPermissionCheck();
        EXPECT_EQ(background.activeSelf(), c.background);
        EXPECT_EQ(panelNode.activeSelf(), !c.background);
        EXPECT_TRUE(android.questions.empty()) << "the check itself asks nothing";
    }
}

}  // namespace
