/*
 * Plays a table against two bots, kills the backend under it and takes pictures of what the player
 * then sees, once for each listed language. The test drives the app frame by frame: first until
 * the disconnect scene exists, then until its question panel is hidden for the first picture and
 * shown for the second. The tour's audit is checked after both pictures.
 */
#include "OffscreenTable.h"
#include "ScreenTour.h"

#include "engine/Ui.h"

#include <chrono>

namespace {

struct Language {
    const char* systemLanguage;
};

class DisconnectScreenshot : public ::testing::TestWithParam<Language> {};

std::string languageName(const ::testing::TestParamInfo<Language>& language) {
    return language.param.systemLanguage;
}

// The disconnect screen over the table once the backend has gone, then its question after the
// last attempt, in a real (offscreen) window, saved as build artefacts in each language at every
// size class.
TEST_P(DisconnectScreenshot, TheCoverAndTheQuestionRenderOffscreen) {
    e2e::OffscreenTable app(GetParam().systemLanguage);
    auto& engine = app.engine();
    const auto& context = app.context();
    // Steps a frame before each look at the condition and gives up with false after 40 seconds of
    // real time, so a hang fails the test.
    auto runUntil = [&](auto condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (std::chrono::steady_clock::now() < deadline) {
            app.frame();
            if (condition()) return true;
            app.wait();
        }
        return false;
    };

    ASSERT_TRUE(e2e::sitDownWithTwoBots(engine, [&] { app.frame(); }, [&] { app.wait(); }));

    app.server().kill();
    const std::string screen = context.settings.scenes.disconnect;
    ASSERT_TRUE(runUntil([&] { return engine.findScene(screen) != nullptr; }));
    engine::Node& question = *engine.findScene(screen)->find("Disconnect/DisconnectFromServerPanel");
    e2e::ScreenTour tour(app.window(), engine, GetParam().systemLanguage, ZEMBRIK_SCREENS_DIR,
                         [&] { app.frame(1.0f / 60); });
    for (const auto& [file, shown] : {std::pair{"disconnect", false}, std::pair{"disconnect-question", true}}) {
        const auto wanted = shown;
        ASSERT_TRUE(runUntil([&] { return question.activeInHierarchy() == wanted; })) << file;
        // A few short frames let the panel's change settle before the picture is taken.
        for (int i = 0; i < 3; ++i) app.frame(1.0f / 60);
        EXPECT_TRUE(tour.shoot(file));
    }
    tour.checkAudit();
}

INSTANTIATE_TEST_SUITE_P(Languages, DisconnectScreenshot,
                         ::testing::Values(Language{"English"}, Language{"Arabic"}), languageName);

}  // namespace
