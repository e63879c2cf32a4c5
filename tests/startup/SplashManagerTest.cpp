// The splash screen: the version gate as the player sees it, the server choice, refused answers,
// and the hand-off to onboarding or the main menu.

#include "SplashFixture.h"

namespace {

using namespace startup_test;

enum class Gate { Required, Offered, None };

// Gives failure messages readable words, where the bare enum value would say little.
const char* nameOf(Gate g) {
    switch (g) {
        case Gate::Required: return "update required";
        case Gate::Offered: return "update offered";
        case Gate::None: return "no gate";
    }
    return "?";
}

struct SplashManagerTest : SplashFixture {
    // The required panel wins when both are up, so an Offered result also proves that the required
    // panel is hidden, while a Required result says nothing about the offer.
    [[nodiscard]] Gate gate() const {
        if (requiredShown()) return Gate::Required;
        return offeredShown() ? Gate::Offered : Gate::None;
    }
};

TEST_F(SplashManagerTest, TheVersionDecidesWhichPanelHoldsThePlayerAndWhetherTheAppConnects) {
    // Versions compare part by part, and with equal leading parts the longer one is newer. App 1.3
    // against a lowest of 1.3.1 is therefore too old and held, while app 1.3.0 against a current
    // 1.3 counts as newer and gets no panel. A malformed version drops the gate and lets the app
    // connect.
    const struct {
        const char* app;
        const char* forced;
        const char* soft;
        Gate expected;
        bool connects;
        const char* warning;  // a refusal's log line; empty: none
    } cases[] = {
        {"1.0.0", "1.2.0", "1.5.0", Gate::Required, false, ""},  // older than the lowest
        {"1.3", "1.3.1", "1.4", Gate::Required, false, ""},
        {"1.3.0", "1.2.0", "1.5.0", Gate::Offered, true, ""},  // between the lowest and the current
        {"1.5.0", "1.2.0", "1.5.0", Gate::None, true, ""},     // the current
        {"1.3.0", "1.2", "1.3", Gate::None, true, ""},
        {"1.0.0", "1..2", "1.5.0", Gate::None, true, "Version check refused: force_update_version: '1..2'"},
        {"1.0.0", "1.2.0", "abc", Gate::None, true, "Version check refused: soft_update_version: 'abc'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("app ") + c.app + ", lowest " + c.forced + ", current " + c.soft);
        logs.clear();
        // Replaced before startWith, so that clientsMade counts this case alone.
        backend = std::make_shared<FakeBackendState>();
        startWith(c.app, c.forced, c.soft);
        // Long enough for the link to come up, yet short of the roughly two seconds the bar needs,
        // so the splash and its panels are still there to read.
        runSeconds(1.5);
        EXPECT_STREQ(nameOf(gate()), nameOf(c.expected));
        EXPECT_EQ(backend->clientsMade, c.connects ? 1 : 0);
        EXPECT_EQ(network->isConnected(), c.connects);
        // The first character is the terminator for an empty text, so only refusal cases enter
        // this branch.
        if (*c.warning) {
            EXPECT_NE(logged(engine::LogType::Warning, c.warning), "");
            EXPECT_EQ(notice(), "splash_version_refused");
        } else {
            EXPECT_EQ(notice(), "");
        }
        EXPECT_EQ(logged(engine::LogType::Error, ""), "");
        // Nobody leaves while a panel is up; without one this first-time player moves on.
        const bool leaves = c.expected == Gate::None;
        // Brings the total to about three seconds, past the moment the bar is full.
        runSeconds(1.5);
        EXPECT_EQ(scenes(), std::vector<std::string>{leaves ? "Onboarding" : "Splash"});
    }
}

TEST_F(SplashManagerTest, AForcedUpdateHasNoWayPastItAndItsButtonOpensTheStore) {
    makeEngine("1.0.0");
    answers(R"({"server":"prod"})", versionAnswer("2.0", "2.0"));
    startSplash();
    // Several times the length of the bar, so a gate that only delayed the player would show up as
    // a scene change.
    runSeconds(10);
    EXPECT_TRUE(requiredShown());
    // makeEngine defaults to Android, hence that store's address.
    EXPECT_EQ(splash->updateURL, kAndroidStore);
    EXPECT_EQ(status(), "splash_update_required_status");
    EXPECT_TRUE(splash->refs.updateButton->click());
    EXPECT_EQ(system().openedUrls, std::vector<std::string>{kAndroidStore});
    // Having opened the store does not lift the gate: the splash must still be the loaded scene.
    runSeconds(1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"});
    // The server selection answered normally, so zero clients means that the forced update itself
    // kept the app from connecting.
    EXPECT_EQ(backend->clientsMade, 0);
}

// App 1.3.0 lies between the lowest 1.0 and the current 1.4, so the update is only offered. As a
// returning player, this one needs the profile before the main menu, which makes the profile
// request a sign of the splash trying to leave.
TEST_F(SplashManagerTest, ARecommendedUpdateWaitsForThePlayerWhileTheLinkComesUpBehindIt) {
    startWith("1.3.0", "1.0", "1.4", true);
    runSeconds(3);
    EXPECT_TRUE(offeredShown());
    EXPECT_TRUE(network->isConnected());
    EXPECT_EQ(status(), "splash_connected");
    EXPECT_EQ(profileRequests(), 0) << "nobody leaves while the offer is shown";
    EXPECT_TRUE(splash->refs.offerUpdateButton->click());
    EXPECT_EQ(system().openedUrls, std::vector<std::string>{kAndroidStore});
    // Pressed after the store has been opened, so this also covers a player who comes back without
    // having updated.
    EXPECT_TRUE(splash->refs.laterButton->click());
    EXPECT_FALSE(offeredShown());
    // No frame runs after the click, so the request has to go out from the button's own handler
    // when the bar is full and the link is up.
    EXPECT_EQ(profileRequests(), 1);
    answerProfile();
    runSeconds(0.1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"MainMenu"});
}

TEST_F(SplashManagerTest, PuttingTheUpdateOffBeforeTheBarIsFullLeavesWhenItIs) {
    startWith("1.3.0", "1.0", "1.4");
    runSeconds(0.5);
    ASSERT_TRUE(offeredShown());
    EXPECT_TRUE(splash->refs.laterButton->click());
    // The click takes the panel away but not the wait for the bar, which at about half a second is
    // far from full.
    EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"});
    runSeconds(2);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Onboarding"});
}

// The name is shown just as it was answered, but the host depends only on whether it equals "dev":
// "eu-west" appears on screen while the link goes to the production host.
TEST_F(SplashManagerTest, DevKeepsTheConfiguredServerAndAnyOtherNameSwitchesToProduction) {
    const struct {
        const char* answer;
        const char* shown;
        const char* host;
    } cases[] = {
        {R"({"server":"dev"})", "splash_serverdev", "127.0.0.1"},
        {R"({"server":"prod"})", "splash_serverprod", "prod.test"},
        {R"({"server":"eu-west"})", "splash_servereu-west", "prod.test"},
        {R"({})", "splash_server", "prod.test"},  // no name counts as not "dev"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        backend = std::make_shared<FakeBackendState>();
        makeEngine("1.0.0");
        answers(c.answer, versionAnswer("1.0", "1.0"));
        startSplash();
        EXPECT_EQ(splash->refs.serverText->text, c.shown);
        EXPECT_EQ(splash->refs.versionText->text, "v1.0.0");
        // The host is known only once a client has been made, so a few more frames run before
        // lastConfig is read.
        runSeconds(0.1);
        EXPECT_EQ(backend->lastConfig.host, c.host);
    }
}

TEST_F(SplashManagerTest, AServerSelectionThatCannotBeUsedKeepsTheConfiguredServerAndGoesOn) {
    const struct {
        const char* body;  // nullptr: unreachable
        const char* warning;
    } cases[] = {
        {nullptr, "Server selection refused: the server selection could not be reached: http://startup.test/server?version=1.0.0"},
        {"<html>502</html>", "Server selection refused: the server selection's answer is not readable"},
        {R"({"server":7})", "Server selection refused: the server selection's answer is not readable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body ? c.body : "unreachable");
        logs.clear();
        backend = std::make_shared<FakeBackendState>();
        makeEngine("1.0.0");
        // Only the version answer matters here. The empty server body is scripted over for the
        // same address right below, so the later script has to win.
        answers("", versionAnswer("1.0", "1.0"));
        if (c.body) t->web().answer(kServerUrl + "1.0.0", 200, c.body);
        else t->web().failNetwork(kServerUrl + "1.0.0");
        startSplash();
        EXPECT_NE(logged(engine::LogType::Warning, c.warning), "");
        // Without a usable name the splash shows "dev", in line with the configured server it
        // keeps.
        EXPECT_EQ(splash->refs.serverText->text, "splash_serverdev");
        EXPECT_EQ(notice(), "splash_server_refused");
        // The last request must be the version check, which proves that a refused server selection
        // does not end the start-up sequence.
        EXPECT_EQ(t->web().requested.back(), kVersionUrl) << "the version check still runs";
        runSeconds(2.5);
        EXPECT_EQ(backend->lastConfig.host, "127.0.0.1");
        EXPECT_EQ(scenes(), std::vector<std::string>{"Onboarding"});
    }
}

TEST_F(SplashManagerTest, AnUnreachableVersionCheckIsNoGate) {
    // The endpoints are scripted one by one because answers() would give the version check a good
    // answer.
    makeEngine("1.0.0");
    t->web().answer(kServerUrl + "1.0.0", 200, R"({"server":"dev"})");
    t->web().failNetwork(kVersionUrl);
    startSplash();
    EXPECT_NE(logged(engine::LogType::Warning, "Version check refused: the version check could not be reached"), "");
    EXPECT_EQ(notice(), "splash_version_refused");
    runSeconds(2.5);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Onboarding"});
}

TEST_F(SplashManagerTest, AFirstTimePlayerConnectedEarlyReachesOnboardingWhenTheBarIsFull) {
    // Has to be off before the engine starts, since the link would otherwise come up by itself;
    // the test then decides when through finishConnect.
    backend->autoConnect = false;
    startWith("1.0.0", "1.0", "1.0");
    runSeconds(0.5);
    ASSERT_NE(backend->socket, nullptr);
    backend->socket->finishConnect();
    // The first frame, the half second and this make about 1.82 seconds, just short of a full bar.
    runSeconds(1.3);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Splash"}) << "the bar is not full yet";
    while (scenes() != std::vector<std::string>{"Onboarding"} && e->time() < 3) e->runFrame(0.02f);
    // The loop above gives up at 3 seconds, so a splash that never leaves fails here instead of
    // hanging the test.
    EXPECT_NEAR(e->time(), 2.0, 0.1);
    EXPECT_EQ(profileRequests(), 0);
}

TEST_F(SplashManagerTest, AReturningPlayerWhoseLinkComesLateGetsTheProfileThenTheMainMenu) {
    backend->autoConnect = false;
    startWith("1.0.0", "1.0", "1.0", true);
    runSeconds(3);
    // Readiness comes without the link: the bar is long full at 3 seconds, yet no profile can be
    // asked for until the socket connects.
    EXPECT_TRUE(splash->isReady);
    EXPECT_EQ(profileRequests(), 0);
    backend->socket->finishConnect();
    runSeconds(0.1);
    EXPECT_EQ(profileRequests(), 1);
    EXPECT_EQ(status(), "splash_profile");
    answerProfile();
    runSeconds(0.1);
    EXPECT_NE(logged(engine::LogType::Log, "SPLASH USER"), "");
    EXPECT_EQ(scenes(), std::vector<std::string>{"MainMenu"});
}

TEST_F(SplashManagerTest, WithoutAnOnboardingSceneAFirstTimePlayerGoesToTheMainMenu) {
    // Set before startWith, because the splash takes its settings when the scene is built.
    splashSettings.onBoardingScene = "NoSuchScene";
    startWith("1.0.0", "1.0", "1.0");
    runSeconds(2.5);
    EXPECT_NE(logged(engine::LogType::Warning, "No onboarding scene 'NoSuchScene'"), "");
    // With no onboarding to go to, even a first-time player takes the returning player's route, so
    // the profile has to be answered before the main menu loads.
    answerProfile();
    runSeconds(0.1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"MainMenu"});
}

TEST_F(SplashManagerTest, ALinkThatNeverComesUpIsTriedAgainAndSaidSo) {
    backend->autoConnect = false;
    splashSettings.connectPatience = 5;
    startWith("1.0.0", "1.0", "1.0");
    // Half a second past the patience of 5: the first attempt has been given up and a second made,
    // but a third is not yet due.
    runSeconds(5.5);
    EXPECT_EQ(backend->clientsMade, 2);
    EXPECT_EQ(status(), "splash_connect_retry");
    EXPECT_NE(logged(engine::LogType::Warning, "Cannot reach the game server at 127.0.0.1:7350; trying again"), "");
    backend->socket->finishConnect();
    runSeconds(0.1);
    EXPECT_EQ(scenes(), std::vector<std::string>{"Onboarding"});
}

TEST_F(SplashManagerTest, LeavingTheSplashRemovesItsHandlers) {
    startWith("1.0.0", "1.0", "1.0");
    // Shows that a handler was there to begin with; without this the check for an empty event
    // below could pass for no reason.
    EXPECT_FALSE(network->onConnectionSuccess.empty());
    runSeconds(2.5);
    ASSERT_EQ(scenes(), std::vector<std::string>{"Onboarding"});
    // The network manager outlives the splash, so a handler left behind would be called for a
    // component that is gone.
    EXPECT_TRUE(network->onConnectionSuccess.empty());
    EXPECT_TRUE(network->proxyManager.userProxy.onUserReceived.empty());
}

}  // namespace
