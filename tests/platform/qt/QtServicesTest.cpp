// Qt's sound and system services behind the engine's interfaces.

#include "QtApp.h"
#include "WavFile.h"

#include "platform/qt/Services.h"
#include "platform/qt/internal/QtSystemServices.h"

#include "engine/Audio.h"
#include "engine/headless/TestEngine.h"

#include <QLocale>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;

// Members are built before the constructor body runs, so the engine and its data folder already
// exist when the body uses them. Each test calls installServices itself, after the subscription is
// in place, so messages logged during installation are caught too.
struct QtServicesTest : ::testing::Test {
    QtServicesTest() {
        qt_test::ensureApplication();
        t.engine().log().messageReceived.subscribe(&logged, [this](const std::string& m, const std::string&, engine::LogType type) {
            // Plain Log messages are dropped, which lets a test compare the whole list without
            // listing harmless chatter.
            if (type != engine::LogType::Log) logged.push_back(m);
        });
        // At writeWav's 8000 samples a second, 0.5 s gives 4000 samples, or 8000 bytes of sound
        // data.
        testing_wav::writeWav(t.dataFolder() / "assets/sounds/short.wav", 0.5);
    }
    engine::AudioSource& source(const std::string& clip) {
        // The counter goes up before it is used, so the roots are named Sound1, Sound2 and so on.
        auto& s = t.engine().activeScene().createRoot("Sound" + std::to_string(++count)).add<engine::AudioSource>();
        s.clip = clip;
        return s;
    }

    engine::headless::TestEngine t;
    std::vector<std::string> logged;
    int count = 0;
};

TEST_F(QtServicesTest, WithoutASoundDeviceTheGameSaysSoOnceAndClipsStillKeepTime) {
    platform::qt::installServices(t.engine(), {t.dataFolder(), false});
    // The list is checked before any source exists, so the message has to come from installing the
    // services, not from playing.
    EXPECT_EQ(logged, std::vector<std::string>{"No sound device: the game runs without sound"});
    auto& s = source("assets/sounds/short.wav");
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // The two runs bracket the clip's 0.5 s: at 0.45 s it must still play, and at 0.55 s it must
    // have ended.
    t.engine().runFor(0.45);
    EXPECT_TRUE(s.isPlaying());
    t.engine().runFor(0.1);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(QtServicesTest, AMissingClipIsLoggedOnceAndDoesNotPlay) {
    for (const bool device : {false, true}) {
        SCOPED_TRACE(device ? "with the sound device if there is one" : "without a sound device");
        // A new engine for each pass keeps the services and messages of the first pass out of the
        // second.
        engine::headless::TestEngine fresh;
        std::vector<std::string> errors;
        fresh.engine().log().messageReceived.subscribe(&errors, [&](const std::string& m, const std::string&, engine::LogType type) {
            // Only errors are kept: the pass without a device also logs that there is none, and
            // the exact comparison below would fail if that message were an error.
            if (type == engine::LogType::Error) errors.push_back(m);
        });
        platform::qt::installServices(fresh.engine(), {fresh.dataFolder(), device});
        auto& s = fresh.engine().activeScene().createRoot("S").add<engine::AudioSource>();
        s.clip = "assets/sounds/absent.wav";
        s.play();
        // The second call asks for the same absent clip again and must not add a second message.
        s.play();
        EXPECT_FALSE(s.isPlaying());
        EXPECT_EQ(errors, std::vector<std::string>{"Missing sound 'assets/sounds/absent.wav': nothing is played"});
    }
}

TEST_F(QtServicesTest, AClipPlaysUntilStoppedWhateverTheDevice) {
    platform::qt::installServices(t.engine(), {t.dataFolder(), true});
    auto& s = source("assets/sounds/short.wav");
    s.volume = 0.3f;
    s.play();
    EXPECT_TRUE(s.isPlaying());
    s.volume = 0.8f;
    t.engine().runFrame(0.01f);  // hands the new volume on
    // Only 0.01 s of the 0.5 s clip has been run, so it is the call to stop that ends it, not its
    // length.
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(QtServicesTest, ClipboardAndAddressesGoThroughTheSystem) {
    platform::qt::installServices(t.engine(), {t.dataFolder(), false});
    auto& system = t.engine().systemServices();
    system.setClipboardText("Table code 4521");
    EXPECT_EQ(system.clipboardText(), "Table code 4521");
    EXPECT_FALSE(system.openUrl("file:///etc/passwd"));
    // Contains is used because installing without a device has already put its own message in the
    // list.
    EXPECT_THAT(logged, Contains("Not opening 'file:///etc/passwd': only http, https and mailto addresses are opened"));
}

TEST(QtLanguage, LanguagesHaveTheirEnglishNames) {
    const struct {
        QLocale::Language language;
        const char* name;
    } cases[] = {{QLocale::Arabic, "Arabic"}, {QLocale::English, "English"}, {QLocale::French, "French"},
                 {QLocale::C, "English"}, {QLocale::AnyLanguage, "English"}};
    // QLocale::C and QLocale::AnyLanguage name no particular language; the table expects "English"
    // for both, so a caller gets a usable name even then.
    for (const auto& c : cases) EXPECT_EQ(platform::qt::languageName(c.language), c.name);
}

}  // namespace
