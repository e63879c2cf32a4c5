/*
 * Runs real GStreamer camera streams inside a headless engine, from a single stream up to the
 * menu's video background. A feed's texture changes when update() takes a frame in, so the tests
 * step the engine until the texture's revision has grown far enough. Sources that cannot be opened
 * are checked at both levels: the stream's constructor throws with a reason, and the background
 * turns that into one warning and hidden images.
 */
#include "platform/gst/CameraDevices.h"
#include "platform/gst/CameraStream.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "video/VideoBackground.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using platform::gst::CameraDevices;
using platform::gst::CameraStream;

// A live source delivers frames in real time, as a camera does. Its 320x240 differs from the width
// the stream puts out, so the scaling step is exercised too.
constexpr const char* TEST_PICTURE = "videotestsrc is-live=true pattern=ball ! video/x-raw,width=320,height=240";
constexpr const char* MISSING_DEVICE = "v4l2src device=/dev/zembrik-no-such-camera";

class CameraStreamTest : public ::testing::Test {
protected:
    // The initialiser of root calls into this engine, so it must stay declared above root.
    engine::headless::TestEngine t{{.platform = engine::RuntimePlatform::Desktop}};
    std::function<void()> wake = [this] { t.engine().wake(); };
    engine::Node& root = t.engine().activeScene().createRoot("Camera");

    // Takes frames in once per engine frame until the texture has been written `revisions` times.
    bool takeFrames(CameraFeed& feed, std::uint64_t revisions) {
        // The feed is updated inside the condition, so frames are taken in while the engine steps.
        // The null check comes first because there is no texture before the first frame.
        return t.runUntil([&] {
            feed.update();
            return feed.texture() && feed.texture()->revision >= revisions;
        });
    }
};

TEST_F(CameraStreamTest, FramesArriveAsRGBATurnedAQuarterTurnInOneTextureRewrittenInPlace) {
    CameraStream stream(TEST_PICTURE, wake);
    EXPECT_EQ(stream.texture(), nullptr) << "nothing before it plays";
    stream.Play();
    ASSERT_TRUE(takeFrames(stream, 1));
    // Held across later frames, so that the pointer comparison below can tell a rewritten texture
    // from a replaced one.
    const auto first = stream.texture();
    // Scaled to a width of 640 (keeping its shape), then turned: 640x480 on its side.
    EXPECT_EQ(first->width, 480);
    EXPECT_EQ(first->height, 640);
    // Rows are packed without padding: 480 * 640 pixels of 4 bytes make 1,228,800 bytes.
    EXPECT_EQ(first->rgba.size(), 480u * 640u * 4u);
    ASSERT_TRUE(takeFrames(stream, 3));
    EXPECT_EQ(stream.texture(), first) << "the same texture while the size stays";
    bool opaque = true;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. Gathering
    // one flag gives a single failure message instead of one for each of up to 307,200 pixels.
    for (std::size_t i = 3; i < first->rgba.size(); i += 4) opaque = opaque && first->rgba[i] == 255;
    EXPECT_TRUE(opaque) << "a camera's picture has no transparency";
    stream.Stop();
}

TEST_F(CameraStreamTest, WhatCannotBeOpenedSaysWhy) {
    struct Case {
        const char* source;
        const char* says;
    };
    // One source names a device that is absent, the other an element that does not exist. Both
    // must fail in the constructor, without Play(), and the message must contain the name at
    // fault.
    for (const auto& c : {Case{MISSING_DEVICE, "/dev/zembrik-no-such-camera"}, Case{"no-such-element", "no-such-element"}}) {
        SCOPED_TRACE(c.source);
        try {
            CameraStream stream(c.source, wake);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST_F(CameraStreamTest, AMachineWithoutCamerasOffersAGeneratedPictureNamedSo) {
    CameraDevices cameras(wake);
    const auto names = cameras.devices();
    ASSERT_FALSE(names.empty());
    // The generated picture must be the only entry when it is offered, so looking at the last name
    // is enough. With a real camera present the rest cannot be checked.
    if (names.back() != CameraDevices::GENERATED) GTEST_SKIP() << "this machine has a camera: " << names.back();
    EXPECT_EQ(names.size(), 1u);
    auto feed = cameras.open(names.back());
    feed->Play();
    EXPECT_TRUE(takeFrames(*feed, 2));
    EXPECT_THROW((void)cameras.open("a camera nobody listed"), std::runtime_error);
}

// The menu's background over the real stream: a camera that cannot be opened is logged and
// nothing is shown; the generated picture plays.
class OneCamera : public CameraSource {
public:
    OneCamera(std::string source, std::function<void()> wake) : source_(std::move(source)), wake_(std::move(wake)) {}
    [[nodiscard]] std::vector<std::string> devices() override { return {"Only camera"}; }
    // The requested name is ignored. An exception from the CameraStream constructor passes through
    // to the caller, which is how the background meets a camera that fails to open.
    [[nodiscard]] std::unique_ptr<CameraFeed> open(const std::string&) override {
        return std::make_unique<CameraStream>(source_, wake_);
    }

private:
    std::string source_;
    std::function<void()> wake_;
};

TEST_F(CameraStreamTest, TheMenusBackgroundPlaysAWorkingCameraAndHidesABadOne) {
    struct Case {
        const char* source;
        bool plays;
    };
    std::vector<std::string> warnings;
    t.engine().log().messageReceived.subscribe(&root, [&](const std::string& m, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Warning) warnings.push_back(m);
    });
    for (const auto& c : {Case{TEST_PICTURE, true}, Case{MISSING_DEVICE, false}}) {
        SCOPED_TRACE(c.source);
        warnings.clear();
        auto& node = root.addChild(c.source);
        node.size = {1920, 1080};
        // The node stays inactive until the images and the camera source are assigned, so the
        // component does not go live with half its fields set.
        node.setActive(false);
        auto& background = node.add<VideoBackground>();
        background.bgImg = &node.addChild("BgImg").add<engine::RawImage>();
        background.bgImgIOS = &node.addChild("BgImgIOS").add<engine::RawImage>();
        background.cameras = std::make_shared<OneCamera>(c.source, wake);
        node.setActive(true);
        if (c.plays) {
            EXPECT_TRUE(t.runUntil([&] { return background.bgImgIOS->texture != nullptr; }));
            EXPECT_TRUE(background.bgImgIOS->node().activeSelf());
            EXPECT_TRUE(warnings.empty());
        } else {
            t.engine().runFrame(1.0f / 60);
            ASSERT_EQ(warnings.size(), 1u);
            // Searching with rfind from position 0 makes this a prefix test, so whatever follows
            // the device name in the message is left open.
            EXPECT_EQ(warnings[0].rfind("Couldn't setup BG Video camera. Cannot identify device '/dev/zembrik-no-such-camera'", 0), 0u)
                << warnings[0];
            EXPECT_FALSE(background.bgImgIOS->node().activeSelf());
            EXPECT_FALSE(background.bgImg->node().activeSelf());
        }
        node.destroy();
        t.engine().runFrame(1.0f / 60);
    }
}

}  // namespace
