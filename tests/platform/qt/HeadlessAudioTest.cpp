/*
 * Plays audio sources in an engine whose sound system is a headless one, and checks how long each
 * clip lasts and which calls are recorded. The tests set clip lengths on the shared audio object,
 * start sources, move engine time on with runFor, and then compare isPlaying and the recorded
 * calls. No test waits for a real sound to end; the time is the engine's own.
 */
#include "WavFile.h"

#include "engine/Audio.h"
#include "engine/headless/HeadlessAudio.h"
#include "engine/headless/TestEngine.h"

#include <gtest/gtest.h>

namespace {

using engine::headless::AudioCall;

struct HeadlessAudioTest : ::testing::Test {
    HeadlessAudioTest() { t.engine().setAudio(audio); }
    // The counter gives each root its own name, starting with Sound1, which the expected warning
    // texts below rely on.
    engine::AudioSource& source(const std::string& clip) {
        auto& s = t.engine().activeScene().createRoot("Sound" + std::to_string(++count)).add<engine::AudioSource>();
        s.clip = clip;
        return s;
    }

    engine::headless::TestEngine t;
    // Must stay below t: members are built in declaration order, and this initializer needs t's
    // engine and data folder. The constructor body runs after both, so setAudio gets a finished
    // object.
    std::shared_ptr<engine::headless::HeadlessAudio> audio =
        std::make_shared<engine::headless::HeadlessAudio>(t.engine(), t.dataFolder());
    int count = 0;
};

TEST_F(HeadlessAudioTest, AClipLastsAsLongAsItsWavFileSaysOrItsSetting) {
    testing_wav::writeWav(t.dataFolder() / "sounds/half.wav", 0.5);
    testing_wav::writeWav(t.dataFolder() / "sounds/odd.wav", 0.25, true);
    std::ofstream(t.dataFolder() / "sounds/not-a-wav.ogg") << "OggS....";
    audio->setClipLength("sounds/set.ogg", 2);
    audio->defaultClipLength = 0.75;
    // The last two cases fall back to defaultClipLength: one file exists but holds no WAV data,
    // the other does not exist.
    const struct {
        const char* clip;
        double length;
    } cases[] = {{"sounds/half.wav", 0.5}, {"sounds/odd.wav", 0.25}, {"sounds/set.ogg", 2},
                 {"sounds/not-a-wav.ogg", 0.75}, {"sounds/absent.wav", 0.75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        EXPECT_NEAR(audio->clipLength(c.clip), c.length, 1e-9);
        auto& s = source(c.clip);
        s.play();
        // Brackets the end of the clip by 0.05 on each side: a clip of 0.5 still plays at 0.45 and
        // has ended at 0.55.
        t.engine().runFor(c.length - 0.05, 0.01f);
        EXPECT_TRUE(s.isPlaying());
        t.engine().runFor(0.1, 0.01f);
        EXPECT_FALSE(s.isPlaying());
    }
}

TEST_F(HeadlessAudioTest, PlayStopAndLoopAreRecordedWithTheirTime) {
    audio->setClipLength("a.wav", 0.2);
    auto& s = source("a.wav");
    s.volume = 1.7f;  // held to 1
    s.loop = true;
    t.engine().runFor(1);
    s.play();
    t.engine().runFor(5);
    EXPECT_TRUE(s.isPlaying());  // a loop never runs out
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    s.stop();  // nothing to stop: not recorded
    ASSERT_EQ(audio->calls().size(), 2u);
    EXPECT_EQ(audio->calls()[0].kind, AudioCall::Kind::Play);
    EXPECT_EQ(audio->calls()[0].clip, "a.wav");
    EXPECT_FLOAT_EQ(audio->calls()[0].volume, 1);
    EXPECT_TRUE(audio->calls()[0].loop);
    EXPECT_NEAR(audio->calls()[0].time, 1, 1e-6);
    EXPECT_EQ(audio->calls()[1].kind, AudioCall::Kind::Stop);
    // One second before play plus five of looping put the stop at 6.
    EXPECT_NEAR(audio->calls()[1].time, 6, 1e-6);
}

TEST_F(HeadlessAudioTest, PlayingAgainRestartsTheClipOnTheSameVoice) {
    audio->setClipLength("a.wav", 1);
    auto& first = source("a.wav");
    auto& second = source("a.wav");
    first.play();
    second.play();
    t.engine().runFor(0.6);
    first.play();  // from the beginning again
    t.engine().runFor(0.6);
    // At 1.2 in all, the restarted clip is only 0.6 into its length of 1, while the second ran out
    // at 1.
    EXPECT_TRUE(first.isPlaying());
    EXPECT_FALSE(second.isPlaying());
    // Neither the restart nor the second clip running out adds a Stop, so there is one entry for
    // each play().
    ASSERT_EQ(audio->calls().size(), 3u);
    EXPECT_EQ(audio->calls()[0].voice, 0);
    EXPECT_EQ(audio->calls()[1].voice, 1);
    EXPECT_EQ(audio->calls()[2].voice, 0);
}

TEST_F(HeadlessAudioTest, AHiddenSourceStopsAndCannotPlayAndAnEmptyClipIsRefused) {
    std::vector<std::string> warnings;
    t.engine().log().messageReceived.subscribe(&warnings, [&](const std::string& m, const std::string&, engine::LogType) {
        warnings.push_back(m);
    });
    auto& s = source("a.wav");
    s.loop = true;
    s.play();
    s.node().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_FALSE(s.isPlaying());
    s.node().setActive(true);
    s.clip.clear();
    s.play();
    EXPECT_FALSE(s.isPlaying());
    // One warning for each refused play(); hiding the node while it plays logs nothing.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "Audio source on 'Sound1' cannot play while it is hidden");
    EXPECT_EQ(warnings[1], "Audio source on 'Sound1' has no clip to play");
}

TEST_F(HeadlessAudioTest, TheEngineHasHeadlessSoundUntilTheFrontEndSetsItsOwn) {
    // The fixture has already replaced the sound system of its own engine, so the built-in one
    // needs a new engine.
    engine::headless::TestEngine fresh;
    auto& s = fresh.engine().activeScene().createRoot("S").add<engine::AudioSource>();
    s.clip = "whatever.ogg";
    s.play();
    EXPECT_TRUE(s.isPlaying());
    fresh.engine().runFor(1.1);  // the default length of a clip of unknown length
    EXPECT_FALSE(s.isPlaying());
    fresh.engine().setAudio(nullptr);  // ignored: there is always a sound system
    EXPECT_NO_THROW(fresh.engine().audio().createVoice());
}

}  // namespace
