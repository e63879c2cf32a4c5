/*
 * Builds a headless engine for a test, registers small scenes in it and drives the splash through
 * its first frame. makeEngine has to come first, because it creates the engine, the network
 * manager and the scene builders; the scripted web answers follow, and then startSplash loads the
 * scene, which runs buildSplash and fills the splash and updates pointers. Tests read the outcome
 * from the node tree, the captured log lines, the backend state and the list of loaded scenes. The
 * raw pointers borrow from the current engine, so another makeEngine call makes earlier copies of
 * them stale.
 */
#pragma once
// A splash screen on the headless engine: a plain node tree with the elements SplashManager binds,
// a NetworkManager on a fake backend, scripted start-up endpoints, and plain scenes under the
// onboarding and main-menu names.

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "engine/headless/HeadlessSystem.h"
#include "engine/headless/TestEngine.h"
#include "menu/MyUtilities.h"
#include "server_link/NetworkManager.h"
#include "server_link/testing/FakeBackendClient.h"
#include "startup/SplashManager.h"
#include "startup/UpdateManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace startup_test {

using QuorvexUtilities::ServerLink::testing::FakeBackendState;

// Ends in an open query parameter: answers() appends the app's version to it, so the scripted
// address has to match what the UpdateManager requests.
inline const std::string kServerUrl = "http://startup.test/server?version=";
inline const std::string kVersionUrl = "http://startup.test/version";
// The two stores differ so that a test can tell which platform's address was picked.
inline const std::string kAndroidStore = "https://store.test/android";
inline const std::string kIosStore = "https://store.test/ios";

// The versions are pasted in without escaping, so malformed ones such as "1..2" reach the check
// unchanged; a quote or backslash in them would break the JSON itself.
inline std::string versionAnswer(const std::string& forced, const std::string& soft) {
    return R"({"force_update_version":")" + forced + R"(","soft_update_version":")" + soft +
           R"(","android_url":")" + kAndroidStore + R"(","ios_url":")" + kIosStore + R"("})";
}

class SplashFixture : public ::testing::Test {
protected:
    // Optional so that makeEngine can replace the engine in the middle of a test, once for each
    // case of a table.
    std::optional<engine::headless::TestEngine> t;
    engine::Engine* e = nullptr;
    // Shared with the network manager. A test that wants fresh counts puts a new state here before
    // makeEngine, which hands over the pointer held at that moment.
    std::shared_ptr<FakeBackendState> backend = std::make_shared<FakeBackendState>();
    NetworkManager* network = nullptr;
    // Null until buildSplash runs. Nothing resets it when another scene replaces the splash, so
    // the helpers that read its refs belong before the hand-off.
    SplashManager* splash = nullptr;
    UpdateManager* updates = nullptr;
    // Grows across engines, since makeEngine does not empty it; a test that loops over cases
    // clears it itself.
    std::vector<std::pair<engine::LogType, std::string>> logs;
    SplashManager::Settings splashSettings;  // given to the splash when it is built

    // A fresh engine with this app version; the endpoints answer as the test sets them.
    void makeEngine(const std::string& appVersion,
                    engine::RuntimePlatform platform = engine::RuntimePlatform::Android) {
        engine::headless::TestEngineOptions options;
        options.appVersion = appVersion;
        options.platform = platform;
        // Both point into the engine that emplace is about to destroy. With null here, the check
        // in startSplash can pass only for a splash built in the new engine.
        splash = nullptr;
        updates = nullptr;
        t.emplace(options);
        e = &t->engine();
        // Subscribed before any node exists, so lines logged while the scenes are built are caught
        // as well.
        e->log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            logs.emplace_back(type, m);
        });
        // Tests go on reading network after the splash and later scenes have loaded, so this node
        // has to outlive the scene it is created in.
        auto& root = e->activeScene().createRoot("NetworkManager");
        network = &QuorvexUtilities::ServerLink::testing::addFakeNetworkManager(root, backend);
        network->settings.productionUrl = "prod.test";
        network->settings.productionPort = 443;
        network->settings.productionKey = "prod-key";
        e->registerScene("Onboarding", [](engine::Scene& s) { s.createRoot("OnboardingScreen"); });
        e->registerScene("MainMenu", [](engine::Scene& s) { s.createRoot("MainMenuScreen"); });
        e->registerScene("Splash", [this](engine::Scene& s) { buildSplash(s); });
    }

    // Reads the version from the engine's device, so makeEngine must have run: for app 1.3.0 the
    // server address ends in "version=1.3.0".
    void answers(const std::string& server, const std::string& version) {
        t->web().answer(kServerUrl + e->device().appVersion, 200, server);
        t->web().answer(kVersionUrl, 200, version);
    }

    // Loads the splash and runs its first frame.
    void startSplash() {
        e->loadScene("Splash");
        e->runFrame(0.02f);
        // A fatal assertion leaves only this helper, so the calling test still runs on after a
        // failure here.
        ASSERT_NE(splash, nullptr);
    }

    // A fresh engine whose splash is told "dev" and these versions, through its first frame; a
    // returning player has been through onboarding before.
    void startWith(const std::string& appVersion, const std::string& forced, const std::string& soft,
                   bool returning = false) {
        makeEngine(appVersion);
        // The mark lives in this engine's preferences, so it can be set only after makeEngine, and
        // it has to be there before the splash starts.
        if (returning) MyUtilities::setFirstEntry(e->preferences());
        answers(R"({"server":"dev"})", versionAnswer(forced, soft));
        startSplash();
    }

    void runSeconds(double seconds) { e->runFor(seconds, 0.02f); }

    [[nodiscard]] std::vector<std::string> scenes() const { return e->loadedScenes(); }
    [[nodiscard]] bool requiredShown() const { return splash->refs.updatePanel->activeSelf(); }
    [[nodiscard]] bool offeredShown() const { return splash->refs.offerPanel->activeSelf(); }
    [[nodiscard]] const std::string& status() const { return splash->refs.statusText->text; }
    [[nodiscard]] const std::string& notice() const { return splash->refs.noticeText->text; }
    [[nodiscard]] int profileRequests() const {
        int n = 0;
        for (const auto& rpc : backend->rpcs) n += rpc.id == "user_profile" ? 1 : 0;
        return n;
    }
    // Answers only the requests recorded so far; a test calls it after the profile has been asked
    // for.
    void answerProfile() {
        for (auto& rpc : backend->rpcs)
            if (rpc.id == "user_profile") rpc.answer.complete({"user_profile", R"({"id":"me","DisplayName":"Guest1"})"});
    }
    // The cast is to a reference, so a different kind of system services throws std::bad_cast
    // instead of giving null.
    [[nodiscard]] engine::headless::HeadlessSystem& system() const {
        return dynamic_cast<engine::headless::HeadlessSystem&>(e->systemServices());
    }

    // The first log line of `type` that contains `part`; empty when there is none.
    [[nodiscard]] std::string logged(engine::LogType type, const std::string& part) const {
        // An empty `part` is found in every text, so logged(type, "") gives the first line of that
        // type; comparing it with "" is how tests assert that no error was logged.
        for (const auto& [ty, m] : logs)
            if (ty == type && m.find(part) != std::string::npos) return m;
        return {};
    }

private:
    static engine::Text& label(engine::Node& parent, const char* name) { return parent.addChild(name).add<engine::Text>(); }

    void buildSplash(engine::Scene& s) {
        auto& root = s.createRoot("Splash");
        updates = &root.add<UpdateManager>();
        updates->settings.serverSelectionUrl = kServerUrl;
        updates->settings.versionUrl = kVersionUrl;
        splash = &root.add<SplashManager>();
        // A copy taken while the scene is built: later changes to splashSettings do not reach this
        // splash.
        splash->settings = splashSettings;
        auto& refs = splash->refs;
        refs.updateManager = updates;
        refs.serverText = &label(root, "Server");
        refs.versionText = &label(root, "Version");
        refs.statusText = &label(root, "Status");
        refs.noticeText = &label(root, "Notice");
        refs.loadingBar = &root.addChild("LoadingBar").add<engine::Image>();
        refs.loadingBar->fillAmount = 0;
        refs.updatePanel = &root.addChild("UpdateRequired");
        refs.updateButton = &refs.updatePanel->addChild("Update").add<engine::Button>();
        // Both panels start hidden, so a panel that a test finds shown was opened by the splash.
        refs.updatePanel->setActive(false);
        refs.offerPanel = &root.addChild("UpdateOffered");
        refs.offerUpdateButton = &refs.offerPanel->addChild("Update").add<engine::Button>();
        refs.laterButton = &refs.offerPanel->addChild("Later").add<engine::Button>();
        refs.offerPanel->setActive(false);
    }
};

}  // namespace startup_test
