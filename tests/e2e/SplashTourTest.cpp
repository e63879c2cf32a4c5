// The splash against the real local backend, in an offscreen window: its version options gate
// the app (blocking or only offering the update), and every screen is saved as a PNG in English
// and in Arabic into build/screens/.

#include "OffscreenTable.h"
#include "TableSceneFixture.h"

#include "menu/MyUtilities.h"
#include "platform/qt/Services.h"
#include "startup/SplashManager.h"


namespace {

// What the backend's version options should do to the splash: let it go on by itself, hold it at
// the update panel, or hold it until the player puts the update off.
enum class Gate { None, Required, Offered };

struct Tour {
    const char* name;  // the shot's name
    Gate gate;
    // Command-line options for this run's own server process; the versions among them decide the
    // gate.
    std::vector<std::string> serverOptions;
    bool arabic;
    bool returning;  // "firstEntry" written: the profile, then the main menu
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Tour;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const Tour& tour, std::ostream* out) {
    *out << tour.name << (tour.arabic ? " in Arabic" : "") << (tour.returning ? ", returning player" : "");
}

// googletest takes only letters, digits and underscores in these names and needs each to be
// unique, so dashes are replaced and the flags become suffixes. "update-offered" in Arabic gives
// "update_offered_ar", and the returning player's "splash" gives "splash_returning", distinct from
// the first-time "splash".
std::string nameOf(const ::testing::TestParamInfo<Tour>& tour) {
    std::string name = tour.param.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name + (tour.param.arabic ? "_ar" : "") + (tour.param.returning ? "_returning" : "");
}

class SplashTour : public ::testing::TestWithParam<Tour> {};

// Frames of 1/30 s of engine time, each followed by the Qt events and a short wait for the
// backend, until `condition` holds or `limit` of real time passes.
template <typename Condition>
bool until(engine::Engine& engine, platform::qt::GameWindow& window, Condition condition,
           std::chrono::seconds limit = std::chrono::seconds(15)) {
    // The limit is in real time because the backend answers in real time, however fast the frames
    // move engine time on.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        window.runFrame(1.0f / 30);
        platform::qt::Application::processEvents();
        // Checked after the frame and its events, so a condition that already holds still costs
        // one frame.
        if (condition()) return true;
        engine.waitForWork(std::chrono::milliseconds(10));
    }
    return false;
}

bool shoot(platform::qt::GameWindow& window, const std::string& name) {
    const auto folder = std::filesystem::path(ZEMBRIK_SCREENS_DIR);
    std::filesystem::create_directories(folder);
    const auto file = folder / (name + ".png");
    // An old picture must not pass for this run's when saving fails.
    std::filesystem::remove(file);
    return window.saveScreenshot(file) && e2e::isRealPng(file);
}

TEST_P(SplashTour, TheBackendsVersionsGateTheAppAsThePlayerSeesIt) {
    const Tour& tour = GetParam();
    // Declared ahead of the engine and the window, so it is destroyed after both.
    e2e::OffscreenApplication application;
    engine::headless::TempFolder serverFolder;
    server::testing::ServerProcess server(serverFolder.path() / "backend.sqlite", tour.serverOptions);
    engine::headless::TestEngineOptions device;
    // The tours' force and soft versions are chosen around this one.
    device.appVersion = "1.4.0";
    device.platform = engine::RuntimePlatform::Desktop;
    device.systemLanguage = tour.arabic ? "Arabic" : "English";
    engine::headless::TestEngine t(device);
    auto& engine = t.engine();
    std::vector<std::string> problems;
    // Subscribed before the services and scenes are set up, so errors logged during that work
    // count as well. They are judged together at the end of the test.
    engine.log().messageReceived.subscribe(&problems, [&](const std::string& m, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) problems.push_back(m);
    });
    const auto context = e2e::sceneContextFor(server);
    platform::qt::installServices(engine, {context.assetRoot, false});
    app::registerScenes(engine, context);
    // The test checks only that this scene gets loaded, so a bare root is enough.
    engine.registerScene(context.settings.scenes.onBoarding, [](engine::Scene& s) { s.createRoot("OnboardingScreen"); });
    // Has to be written before the boot scene loads, since it decides which scene follows the
    // splash.
    if (tour.returning) MyUtilities::setFirstEntry(engine.preferences());

    platform::qt::GameWindow window(engine, e2e::offscreenWindowOptions(context.assetRoot));
    window.show();
    engine.loadScene(app::kBootScene);

    engine::Scene* splashScene = nullptr;
    SplashManager* splash = nullptr;
    // The splash scene is not there at first, so the lookup is repeated after every frame and each
    // step allows for null. A filled server text marks the answer, and the pointers found then
    // serve the rest of the test.
    ASSERT_TRUE(until(engine, window, [&] {
        splashScene = engine.findScene(context.settings.scenes.splash);
        auto* node = splashScene ? splashScene->find("Splash") : nullptr;
        splash = node ? node->get<SplashManager>() : nullptr;
        return splash && !splash->refs.serverText->text->empty();
    })) << "the server selection never answered";
    EXPECT_EQ(splash->refs.serverText->text, tour.arabic ? "الخادم: prod" : "Server: prod");
    EXPECT_EQ(splash->refs.versionText->text, "v1.4.0");
    auto* network = NetworkManager::Instance;
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->settings.isProduction) << "any answer but \"dev\" switches to production";

    const std::string shot = std::string(tour.name) + (tour.arabic ? "-ar" : "");
    auto& required = *splashScene->find("Splash/UpdateRequired");
    auto& offered = *splashScene->find("Splash/UpdateOffered");
    switch (tour.gate) {
        case Gate::None: {
            // Half a bar gives a picture of loading under way, before the splash leaves.
            ASSERT_TRUE(until(engine, window, [&] { return splash->refs.loadingBar->fillAmount >= 0.5f; }));
            // The first-time player's run takes the picture; the same screen twice would race for one file.
            if (!tour.returning) {
                EXPECT_TRUE(shoot(window, shot));
            }
            const std::string next = tour.returning ? context.settings.scenes.mainMenu : context.settings.scenes.onBoarding;
            // Compared with a list of exactly one scene, so the splash must also have been
            // unloaded.
            EXPECT_TRUE(until(engine, window, [&] { return engine.loadedScenes() == std::vector<std::string>{next}; }))
                << "the splash never left for " << next;
            EXPECT_TRUE(network->isConnected());
            break;
        }
        case Gate::Required: {
            ASSERT_TRUE(until(engine, window, [&] { return required.activeSelf(); })) << "no update panel";
            // The panel was switched on during the frame just run; one more draws it before the
            // picture is taken.
            window.runFrame(1.0f / 30);
            EXPECT_TRUE(shoot(window, shot));
            // Well past a full bar: still held, and never connected.
            EXPECT_FALSE(until(engine, window, [&] { return engine.loadedScenes() != std::vector<std::string>{"Splash"}; },
                               std::chrono::seconds(3)));
            // Shows that the hold above was the gate's doing: the loading time had passed, so an
            // unfinished bar cannot explain it.
            EXPECT_GT(engine.time(), context.settings.startup.loadingTime);
            EXPECT_EQ(network->currentSession(), nullptr);
            EXPECT_EQ(splash->updateURL, "https://store.test/ios") << "the desktop counts as not Android";
            break;
        }
        case Gate::Offered: {
            ASSERT_TRUE(until(engine, window, [&] { return offered.activeSelf(); })) << "no update offer";
            window.runFrame(1.0f / 30);
            EXPECT_TRUE(shoot(window, shot));
            // Waits for both the connection and the splash's own readiness, so that the offer is
            // what keeps the splash on screen in the next check.
            EXPECT_TRUE(until(engine, window, [&] { return network->isConnected() && splash->isReady; }))
                << "the link does not come up behind the offer";
            EXPECT_EQ(engine.loadedScenes(), std::vector<std::string>{"Splash"}) << "the offer holds the player";
            // Fatal on failure, because without the click the wait below would just run to its
            // limit.
            ASSERT_TRUE(splashScene->find("Splash/UpdateOffered/Panel/Later")->require<engine::Button>().click());
            EXPECT_TRUE(until(engine, window, [&] {
                return engine.loadedScenes() == std::vector<std::string>{context.settings.scenes.onBoarding};
            })) << "putting the update off does not go on";
            break;
        }
    }
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(problems.empty()) << problems.front();
    network->disconnect();
}

// The two addresses differ so that the required-update case can tell which one the splash picked.
const std::vector<std::string> kStores{"--android-url", "https://store.test/android", "--ios-url", "https://store.test/ios"};

// Takes its list by value, so the store addresses are added to the caller's copy; an empty list
// yields the addresses and no version limits.
std::vector<std::string> with(std::vector<std::string> options) {
    options.insert(options.end(), kStores.begin(), kStores.end());
    return options;
}

// Against app version 1.4.0, a force version of 1.5 requires the update, even with a soft version
// of 2.0 above it too. Force 1.2 with soft 1.5.1 merely offers it. Force 1.0 with soft 1.4.0 gates
// nothing, since an equal version is not behind. The returning player's run sets neither version
// and is not gated.
INSTANTIATE_TEST_SUITE_P(
    Screens, SplashTour,
    ::testing::Values(
        Tour{"splash", Gate::None, with({"--force-update-version", "1.0", "--soft-update-version", "1.4.0"}), false, false},
        Tour{"splash", Gate::None, with({"--force-update-version", "1.0", "--soft-update-version", "1.4.0"}), true, false},
        Tour{"splash", Gate::None, with({}), false, true},
        Tour{"update-required", Gate::Required, with({"--force-update-version", "1.5", "--soft-update-version", "2.0"}), false, false},
        Tour{"update-required", Gate::Required, with({"--force-update-version", "1.5", "--soft-update-version", "2.0"}), true, false},
        Tour{"update-offered", Gate::Offered, with({"--force-update-version", "1.2", "--soft-update-version", "1.5.1"}), false, false},
        Tour{"update-offered", Gate::Offered, with({"--force-update-version", "1.2", "--soft-update-version", "1.5.1"}), true, false}),
    nameOf);

}  // namespace
