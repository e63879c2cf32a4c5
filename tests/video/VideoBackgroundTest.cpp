/*
 * Runs the menu's camera background and its permission panel in a headless engine, with a fake
 * permission service and fake cameras behind them. A test calls build() to make the scene with the
 * background hidden, then show() or the panel's Allow button to activate it, and steps frames by
 * hand. It then reads what the fakes recorded, which surface is visible and what was logged. The
 * camera set is handed over inside build(), so a test that wants a different one replaces
 * `cameras` first.
 */
#include "tests/video/FakeAndroid.h"
#include "tests/video/FakeCameras.h"

#include "diagnostics/testing/AnalyticsNode.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "video/PermissionPanel.h"
#include "video/PermissionsHelper.h"
#include "video/VideoBackground.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace {

using engine::RuntimePlatform;
using videotest::FakeAndroid;
using videotest::FakeCameras;

// The menu's camera pieces as the scene wires them: the background (hidden until the camera check
// shows it) with its two surfaces, and the permission panel.
class VideoBackgroundTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.02f;

    // Optional so that one test can build several scenes in a loop: each build() destroys the old
    // engine and makes a new one. The raw pointers below point into the current engine's scene and
    // are set again by every build().
    std::optional<engine::headless::TestEngine> t;
    std::shared_ptr<FakeCameras> cameras = std::make_shared<FakeCameras>();
    FakeAndroid* android = nullptr;
    VideoBackground* background = nullptr;
    PermissionPanel* panel = nullptr;
    // Both lists outlive the engine and build() does not clear them, so a test that compares the
    // whole list for each case has to clear it itself.
    std::vector<std::string> warnings;
    std::vector<std::string> infos;

    // The camera permission is granted unless a test says otherwise; passing {} gives the scene in
    // which the background has to ask first.
    void build(RuntimePlatform platform, std::set<std::string> granted = {PermissionsHelper::CAMERA}) {
        t.emplace(engine::headless::TestEngineOptions{.platform = platform});
        auto& e = t->engine();
        addAnalyticsNode(e.activeScene());
        android = &videotest::addFakeAndroid(e.activeScene(), std::move(granted));
        auto& menu = e.activeScene().createRoot("MainMenu");
        menu.size = {1920, 1080};
        auto& node = menu.addChild("VideoBackground");
        node.size = {1920, 1080};
        // Deactivated before the component is added, so the frame at the end of build() runs with
        // the background hidden and the tests count cameras and questions from show() on.
        node.setActive(false);
        auto& panelNode = menu.addChild("PermissionPanel");
        panelNode.addChild(PermissionPanel::ALLOW_BUTTON).add<engine::Button>();
        panelNode.addChild(PermissionPanel::CLOSE_BUTTON).add<engine::Button>();
        panelNode.setActive(false);
        panel = &panelNode.add<PermissionPanel>();
        // The wiring goes both ways: the panel gets the background's node, which Allow activates,
        // and the background gets the panel, which it hides once the permission question is
        // answered.
        panel->videoBackground = &node;
        background = &node.add<VideoBackground>();
        background->bgImg = &node.addChild("BgImg").add<engine::RawImage>();
        background->bgImgIOS = &node.addChild("BgImgIOS").add<engine::RawImage>();
        background->permissionPanel = panel;
        background->cameras = cameras;
        // Warnings and plain log lines are kept apart; lines of other types, errors among them,
        // are not recorded.
        e.log().messageReceived.subscribe(&menu, [this](const std::string& m, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Warning) warnings.push_back(m);
            if (type == engine::LogType::Log) infos.push_back(m);
        });
        e.runFrame(FRAME);
    }
    // Activates the background and runs the one frame in which it opens the camera or, without the
    // permission, puts its question.
    void show() {
        background->node().setActive(true);
        t->engine().runFrame(FRAME);
    }
    // Looks at the whole chain of parents, so a surface under a hidden background does not count
    // as shown even if its own switch is on.
    [[nodiscard]] bool shown(const engine::RawImage* surface) const { return surface->node().activeInHierarchy(); }
    [[nodiscard]] bool logged(const std::string& line) const {
        return std::find(infos.begin(), infos.end(), line) != infos.end();
    }
    // Gives one string for each line of the analytics file in the engine's data folder. If the
    // file does not exist the stream fails at once and the list is empty.
    [[nodiscard]] std::vector<std::string> events() const {
        std::ifstream in(t->dataFolder() / "analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(VideoBackgroundTest, WithThePermissionTheLastCameraPlaysOnThePlatformsSurface) {
    struct Case {
        RuntimePlatform platform;
        bool onBgImg;  // the Android surface
    };
    for (const auto& c : {Case{RuntimePlatform::Android, true}, Case{RuntimePlatform::Desktop, false}}) {
        SCOPED_TRACE(engine::platformWord(c.platform));
        // A fresh set for each platform, put in place before build() hands it over; with the old
        // one `opened` would hold two feeds in the second round and the count of 1 would fail.
        cameras = std::make_shared<FakeCameras>();
        build(c.platform);
        show();
        ASSERT_EQ(cameras->opened.size(), 1u);
        // The fake lists "Back camera" and then "Front camera", so the last entry is the front
        // one.
        EXPECT_EQ(cameras->opened[0]->name, "Front camera");
        EXPECT_EQ(cameras->opened[0]->plays, 1);
        EXPECT_TRUE(logged("Device name: Front camera"));
        engine::RawImage* used = c.onBgImg ? background->bgImg : background->bgImgIOS;
        engine::RawImage* other = c.onBgImg ? background->bgImgIOS : background->bgImg;
        EXPECT_TRUE(shown(used));
        EXPECT_FALSE(shown(other));
        // The surface must hold the feed's own texture object, so that what the stream writes into
        // it later is what the surface shows.
        EXPECT_EQ(used->texture, cameras->opened[0]->picture);
        EXPECT_TRUE(android->questions.empty());
        EXPECT_TRUE(warnings.empty());
    }
}

// Width and height are swapped: a parent of 1920 by 1080 gives surfaces of 1080 by 1920. The
// second parent size, 1280 by 720, is set after the camera already plays, which shows that the
// size is worked out again each frame and for both surfaces, the hidden one too.
TEST_F(VideoBackgroundTest, EachFrameTheSurfacesTakeTheParentsSizeTurnedAQuarterTurn) {
    build(RuntimePlatform::Desktop);
    show();
    for (const engine::Vec2 parent : {engine::Vec2{1920, 1080}, engine::Vec2{1280, 720}}) {
        background->node().size = parent;
        t->engine().runFrame(FRAME);
        for (const auto* surface : {background->bgImg, background->bgImgIOS}) {
            EXPECT_EQ(surface->node().size->x, parent.y);
            EXPECT_EQ(surface->node().size->y, parent.x);
        }
    }
    EXPECT_GE(cameras->opened[0]->updates, 2) << "the stream is taken in each frame";
}

// Follows the order of a late grant: show() puts the question, the answer sets shouldPlay and
// hides the panel, and the next frame opens the camera and clears shouldPlay. A denial leaves
// shouldPlay false, so that frame opens nothing and the surface stays hidden.
TEST_F(VideoBackgroundTest, WithoutThePermissionItAsksAndPlaysTheFrameAfterAGrant) {
    struct Case {
        bool grant;
        int opened;
    };
    for (const auto& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.grant ? "granted" : "denied");
        cameras = std::make_shared<FakeCameras>();
        build(RuntimePlatform::Android, {});
        panel->show();
        show();
        ASSERT_EQ(android->questions.size(), 1u);
        EXPECT_EQ(android->questions[0].permission, "android.permission.CAMERA");
        EXPECT_TRUE(cameras->opened.empty());
        EXPECT_FALSE(shown(background->bgImg));
        EXPECT_FALSE(shown(background->bgImgIOS));

        // The fake runs the callback inside answer(), so the checks up to the next runFrame() see
        // the state between the answer and the frame that acts on it.
        android->answer(c.grant);
        EXPECT_FALSE(panel->node().activeSelf()) << "either answer hides the panel";
        EXPECT_EQ(background->shouldPlay, c.grant);
        EXPECT_TRUE(cameras->opened.empty()) << "the camera waits for the next frame";
        t->engine().runFrame(FRAME);
        ASSERT_EQ(cameras->opened.size(), static_cast<std::size_t>(c.opened));
        EXPECT_FALSE(background->shouldPlay);
        EXPECT_EQ(shown(background->bgImg), c.grant);
        if (c.grant) {
            EXPECT_EQ(cameras->opened[0]->plays, 1);
        }
    }
}

// The cases fail at three different places: open() throws, the device list is empty, or update()
// throws on a stream that already plays. All must end alike, with one warning, both surfaces
// hidden and no webcamTexture kept.
TEST_F(VideoBackgroundTest, ACameraThatFailsIsLoggedAndLeavesTheBackgroundHidden) {
    struct Case {
        const char* name;
        void (*arrange)(FakeCameras&);
        // True when show() still succeeds and the failure is set afterwards, to be thrown by the
        // feed's update in the next frame.
        bool failsLater;
        const char* warning;
    };
    const Case cases[] = {
        {"busy", [](FakeCameras& c) { c.openFailure = "Device is busy"; }, false,
         "Couldn't setup BG Video camera. Device is busy"},
        {"none", [](FakeCameras& c) { c.names.clear(); }, false, "Couldn't setup BG Video camera. there is no camera"},
        {"unplugged while playing", [](FakeCameras&) {}, true, "Couldn't setup BG Video camera. the device went away"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cameras = std::make_shared<FakeCameras>();
        c.arrange(*cameras);
        warnings.clear();
        build(RuntimePlatform::Desktop);
        show();
        if (c.failsLater) {
            ASSERT_TRUE(shown(background->bgImgIOS));
            cameras->opened[0]->failure = "the device went away";
            t->engine().runFrame(FRAME);
        }
        EXPECT_EQ(warnings, std::vector<std::string>{c.warning});
        EXPECT_FALSE(shown(background->bgImg));
        EXPECT_FALSE(shown(background->bgImgIOS));
        EXPECT_EQ(background->webcamTexture, nullptr);
        t->engine().runFrame(FRAME);
        EXPECT_EQ(warnings.size(), 1u) << "a failed camera is not tried again";
    }
}

TEST_F(VideoBackgroundTest, AMachineWithoutCamerasSaysSo) {
    // No camera source at all, unlike a source with an empty list of names, and it is told apart
    // by its own message. It must be set before build(), which passes the pointer on.
    cameras = nullptr;
    build(RuntimePlatform::Desktop);
    show();
    EXPECT_EQ(warnings, std::vector<std::string>{"Couldn't setup BG Video camera. this machine offers no cameras"});
}

TEST_F(VideoBackgroundTest, AllowingShowsTheBackgroundAndReportsTheChoice) {
    build(RuntimePlatform::Desktop);
    panel->show();
    t->engine().runFrame(FRAME);
    ASSERT_TRUE(panel->node().child(PermissionPanel::ALLOW_BUTTON).require<engine::Button>().click());
    t->engine().runFrame(FRAME);
    EXPECT_TRUE(background->node().activeSelf());
    EXPECT_EQ(cameras->opened.size(), 1u);
    // Read before Close is pressed, so the count of one covers the Allow press alone.
    const auto lines = events();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("name":"Permission:allow")"), std::string::npos) << lines[0];

    EXPECT_TRUE(panel->node().child(PermissionPanel::CLOSE_BUTTON).require<engine::Button>().click());
    EXPECT_FALSE(panel->node().activeSelf());
}

}  // namespace
