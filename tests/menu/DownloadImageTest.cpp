/*
 * Runs the picture download against a scripted web and checks what reaches the image. The download
 * is a routine started on a screen component, so it advances with the frames and ends when that
 * component is hidden. A good answer replaces the image's texture; a failed one leaves the old
 * texture and logs a single message. Holding and releasing the answer lets the tests change the
 * scene while a request is under way.
 */
#include "TestPng.h"

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "menu/MyUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* URL = "https://pictures.example/user-1.png";

// A component that starts downloads, as a screen does.
struct Screen : engine::Component {};

struct DownloadImageTest : ::testing::Test {
    engine::headless::TestEngine t;
    engine::Engine& e = t.engine();
    engine::Node& root = e.activeScene().createRoot("Screen");
    Screen& screen = root.add<Screen>();
    engine::RawImage& image = root.addChild("Picture").add<engine::RawImage>();
    // The picture the image holds at the start. Later checks compare the shared pointer itself, so
    // even a new texture with equal pixels would count as a change.
    std::shared_ptr<const engine::Texture> before = std::make_shared<engine::Texture>(engine::Texture{1, 1, {9, 9, 9, 9}});
    std::vector<engine::LogType> types;
    std::vector<std::string> messages;

    const std::vector<std::uint8_t> pixels{255, 0, 0, 255, 0, 0, 255, 128};  // 2 x 1: red, half-clear blue

    // Keeps type and text of each log message in two parallel lists, so index 0 of both belongs to
    // the same message.
    void SetUp() override {
        image.texture = before;
        e.log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            types.push_back(type);
            messages.push_back(m);
        });
    }

    // Starts the routine on the screen and runs one frame, which is enough to finish when the
    // answer is not held. With a held answer the routine is still waiting on return.
    void download(engine::RawImage* target, const std::string& url) {
        screen.startRoutine(MyUtilities::downloadImage(target, url));
        e.runFrame(0.02f);
    }
};

TEST_F(DownloadImageTest, APictureIsDecodedIntoTheImage) {
    t.web().answer(URL, 200, menutest::encodePng(2, 1, pixels));
    download(&image, URL);
    ASSERT_NE(image.texture, nullptr);
    EXPECT_EQ(image.texture->width, 2);
    EXPECT_EQ(image.texture->height, 1);
    EXPECT_EQ(image.texture->rgba, pixels);
    EXPECT_EQ(t.web().requested, std::vector<std::string>{URL});
    EXPECT_TRUE(messages.empty());
}

TEST_F(DownloadImageTest, AFailedRequestIsLoggedWithItsOwnTextAndLeavesTheImage) {
    // Failures of the request itself are logged as Log, while an answer with status 200 that
    // cannot be decoded is a Warning. The number in the warning is the size of the body: the short
    // page has 34 bytes, the empty body 0.
    struct Case {
        const char* name;
        std::function<void(engine::headless::ScriptedWeb&)> script;
        engine::LogType type;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"network error", [](auto& web) { web.failNetwork(URL); }, engine::LogType::Log,
         "Cannot connect to destination host"},
        {"HTTP error", [](auto& web) { web.answer(URL, 404, "<html>not found</html>"); }, engine::LogType::Log,
         "HTTP error 404"},
        {"not an image", [](auto& web) { web.answer(URL, 200, "<html>a page, not a picture</html>"); },
         engine::LogType::Warning,
         "The downloaded picture is not a PNG or JPEG image (34 bytes); the image is left as it was"},
        {"empty body", [](auto& web) { web.answer(URL, 200, ""); }, engine::LogType::Warning,
         "The downloaded picture is not a PNG or JPEG image (0 bytes); the image is left as it was"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The image and the log are shared by the cases. Without clearing, the count of one
        // message would fail from the second case on.
        types.clear();
        messages.clear();
        c.script(t.web());
        download(&image, URL);
        EXPECT_EQ(image.texture, before);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(types[0], c.type);
        EXPECT_EQ(messages[0], c.message);
    }
}

TEST_F(DownloadImageTest, NoAddressOrNoImageMakesNoRequest) {
    // An empty address and a null image both end the routine without a request, so a user without
    // a picture needs no check at the call.
    download(&image, "");
    download(nullptr, URL);
    EXPECT_TRUE(t.web().requested.empty());
    EXPECT_EQ(image.texture, before);
    EXPECT_EQ(screen.runningRoutines(), 0u);
}

TEST_F(DownloadImageTest, TheRoutineWaitsForTheAnswer) {
    t.web().answer(URL, 200, menutest::encodePng(2, 1, pixels));
    // From here the scripted answer is kept back until release(), which stands for a slow network.
    t.web().hold();
    download(&image, URL);
    e.runFrame(0.5f);
    EXPECT_EQ(image.texture, before);
    // Still one routine after two frames: it waits for the answer and neither gives up nor
    // finishes early.
    EXPECT_EQ(screen.runningRoutines(), 1u);
    t.web().release();
    e.runFrame(0.02f);
    ASSERT_NE(image.texture, nullptr);
    EXPECT_EQ(image.texture->rgba, pixels);
    EXPECT_EQ(screen.runningRoutines(), 0u);
}

TEST_F(DownloadImageTest, AnImageDestroyedWhileTheRequestRunsGetsNothingAndNothingFails) {
    t.web().answer(URL, 200, menutest::encodePng(2, 1, pixels));
    t.web().hold();
    download(&image, URL);
    image.node().destroy();
    e.runFrame(0.02f);  // the picture's node is freed at the end of this frame
    t.web().release();
    e.runFrame(0.02f);
    EXPECT_EQ(screen.runningRoutines(), 0u);
    // The routine must notice that its target has been freed and end normally. Other messages are
    // allowed; only an exception counts as a failure.
    for (auto type : types) EXPECT_NE(type, engine::LogType::Exception);
    EXPECT_EQ(root.find("Picture"), nullptr);
}

TEST_F(DownloadImageTest, TheDownloadEndsWithTheComponentThatStartedIt) {
    t.web().answer(URL, 200, menutest::encodePng(2, 1, pixels));
    t.web().hold();
    download(&image, URL);
    root.setActive(false);  // a hidden screen's routines end
    t.web().release();
    e.runFrame(0.02f);
    // The answer arrives after the routine has ended, so nothing is left to store it. Reading the
    // image stays valid because its node was hidden, not destroyed.
    EXPECT_EQ(image.texture, before);
}

}  // namespace
