// The demo scene in the headless engine: its layout has every element its wiring binds, and
// the wiring does what the demo shows.

#include "platform/qt/demo/DemoScene.h"

#include "engine/Audio.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessAudio.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

namespace {

// Loads the demo scene into an engine without a window, drives its controls directly and reads the
// results from other nodes of the same scene. The constructor installs a recording audio backend,
// registers and loads the scene, then runs one frame, so a test body starts with a scene that has
// been updated once.
struct DemoSceneTest : ::testing::Test {
    DemoSceneTest() {
        t.engine().setAudio(audio);
        platform::qt::demo::registerDemo(t.engine(), ZEMBRIK_SOURCE_DIR);
        t.engine().loadScene("Demo");
        t.engine().runFrame(1.0f / 60);
    }
    engine::Node& node(const char* path) { return *t.engine().findScene("Demo")->find(path); }

    engine::headless::TestEngine t;
    // Declared after t because its initialiser needs the engine; both exist before the constructor
    // body runs.
    std::shared_ptr<engine::headless::HeadlessAudio> audio =
        std::make_shared<engine::headless::HeadlessAudio>(t.engine(), ZEMBRIK_SOURCE_DIR);
};

TEST_F(DemoSceneTest, LoadsAndBuildsWithoutErrors) {
    // Declared before the engine so that it outlives it, since the handler writes here by
    // reference. The fixture's own engine has already loaded the scene with no listener attached,
    // hence a second one.
    std::vector<std::string> errors;
    engine::headless::TestEngine fresh;
    fresh.engine().log().messageReceived.subscribe(&errors, [&](const std::string& m, const std::string&, engine::LogType type) {
        if (type != engine::LogType::Log) errors.push_back(m);
    });
    platform::qt::demo::registerDemo(fresh.engine(), ZEMBRIK_SOURCE_DIR);
    fresh.engine().loadScene("Demo");
    fresh.engine().runFor(1);
    // front() is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_NE(fresh.engine().findScene("Demo"), nullptr);
    EXPECT_NE(fresh.engine().findScene("Demo")->find("Background/Controls/BetButton"), nullptr);
}

TEST_F(DemoSceneTest, ControlsDriveTheirLabels) {
    node("Background/Controls/BetSlider").require<engine::Slider>().setValue(42.4f);  // whole numbers
    // 42.4 is rounded to 42, and the label shows a hundred times that.
    EXPECT_EQ(node("Background/Controls/Amount").require<engine::Text>().text, "4200");

    auto& button = node("Background/Controls/BetButton").require<engine::Button>();
    button.click();
    button.click();
    EXPECT_EQ(node("Background/Controls/Clicks").require<engine::Text>().text, "2 bets of 4200");

    node("Background/Sound/SoundToggle").require<engine::Toggle>().setIsOn(false);
    EXPECT_EQ(node("Background/Sound/SoundLabel").require<engine::Text>().text, "Sound off");

    auto& input = node("Background/Name/NameInput").require<engine::InputField>();
    input.type("Lina");
    EXPECT_EQ(node("Background/Name/Greeting").require<engine::Text>().text, "");
    input.submit();
    EXPECT_EQ(node("Background/Name/Greeting").require<engine::Text>().text, "Hello, Lina");
}

TEST_F(DemoSceneTest, ABetPlaysItsSoundOnlyWhileSoundIsOn) {
    auto& button = node("Background/Controls/BetButton").require<engine::Button>();
    button.click();
    // ASSERT ends the test here if nothing was played, before calls()[0] would read past the end.
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_EQ(audio->calls()[0].clip, "assets/sounds/bet.wav");
    EXPECT_TRUE(node("Audio").require<engine::AudioSource>().isPlaying());
    node("Background/Sound/SoundToggle").require<engine::Toggle>().setIsOn(false);
    button.click();
    EXPECT_EQ(audio->calls().size(), 1u);
}

TEST_F(DemoSceneTest, TheTurnTimerRunsDownAndTheCoinFlies) {
    auto& timer = node("Background/Seat/Timer").require<engine::Image>();
    auto& coin = node("Background/Coin");
    const engine::Vec2 start = coin.position;
    // Ten seconds bring the fill to a half; the 0.01 margin absorbs the frame the constructor
    // already ran.
    t.engine().runFor(10);
    EXPECT_NEAR(timer.fillAmount, 0.5f, 0.01f);
    EXPECT_NE(coin.position, start);
    EXPECT_NE(node("Background/Camera").require<engine::RawImage>().texture, nullptr);
}

}  // namespace
