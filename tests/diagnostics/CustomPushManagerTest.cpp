/*
 * Follows a push id from the push service through CustomPushManager to its callback, and in two
 * tests on to a handler that sends it to the backend. A fake service records the calls it gets and
 * keeps the manager's callbacks, so a test decides when an id appears, when permission is answered
 * and when the subscription changes. The manager does its work in frames, so tests run the engine
 * between a change and its check. The captured log shows that the id itself is not written there.
 */
#include "diagnostics/CustomPushManager.h"
#include "diagnostics/DesktopPushService.h"
#include "tests/server_link/LinkFixture.h"

#include <gtest/gtest.h>

namespace {

// A push service that has an id once the test gives it one, and lets the test raise its events.
class FakePushService : public PushService {
public:
    // While this is empty the manager treats the device as having no id yet and keeps checking on
    // later frames.
    std::string id;
    std::vector<std::string> calls;
    // Both functions stay empty until the manager has registered them, and calling an empty
    // std::function throws, so a test has to run a frame before raising either event.
    std::function<void(const SubscriptionChange&)> observer;
    std::function<void(bool)> answer;

    void observeSubscription(std::function<void(const SubscriptionChange&)> o) override {
        calls.emplace_back("observe");
        observer = std::move(o);
    }
    void initialise(const Options& options) override {
        // The flags add text only when set, so a plain initialise app-1 also shows that automatic
        // prompting and opening links inside the app are both off.
        calls.push_back("initialise " + options.appId + (options.promptAutomatically ? " prompt" : "") +
                        (options.openLinksInsideApp ? " links" : ""));
    }
    void showForegroundNotifications() override { calls.emplace_back("foreground"); }
    void promptForPermission(std::function<void(bool)> a) override {
        calls.emplace_back("prompt");
        answer = std::move(a);
    }
    [[nodiscard]] std::string pushUserId() const override { return id; }
};

constexpr const char* PUSH_ID = "push-device-4f2a91";

class CustomPushManagerTest : public linktest::LinkFixture {
protected:
    std::vector<std::string> heard;

    void SetUp() override {
        LinkFixture::SetUp();
        connectNow();
    }

    CustomPushManager& addManager(std::shared_ptr<PushService> service) {
        auto& m = e.activeScene().createRoot("Push").add<CustomPushManager>();
        // The fields are set after the component is created, so the manager must not read them
        // until later. The tests run a frame before they look at the service's calls.
        m.service = std::move(service);
        m.pushAppId = "app-1";
        m.callback = [this](const std::string& id) { heard.push_back(id); };
        return m;
    }
    // The main menu's handler: the id goes to the backend with the profile.
    void sendToBackend(CustomPushManager& m) {
        // Replaces the callback set by addManager, so it records the id in heard as well as
        // sending it.
        m.callback = [this](const std::string& id) {
            heard.push_back(id);
            network->proxyManager.userProxy.updateUser("", "", "", "", id);
        };
    }
    [[nodiscard]] bool idLogged() const {
        for (const auto& l : logs)
            if (l.text.find(PUSH_ID) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CustomPushManagerTest, TheDesktopHasNoServiceSaysSoAndHandsOutNoId) {
    auto& m = addManager(nullptr);
    sendToBackend(m);
    // Several frames, so that the repeated check for an id also runs without a service and still
    // hands out nothing.
    for (int i = 0; i < 5; ++i) e.runFrame(0.02f);
    EXPECT_EQ(CustomPushManager::Instance, &m);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(m.isReady);
    for (const auto& r : backend->rpcs) EXPECT_NE(r.id, "update_user_infos");
    bool said = false;
    // rfind from position 0 matches only at the start of the text, so the message may go on after
    // the fixed wording.
    for (const auto& l : logs) said |= l.text.rfind(DesktopPushService::NOT_AVAILABLE, 0) == 0;
    EXPECT_TRUE(said);
}

TEST_F(CustomPushManagerTest, AnIdThatComesLaterIsHandedOnOnceByTheFrameCheckAndSentWithTheProfile) {
    auto service = std::make_shared<FakePushService>();
    auto& m = addManager(service);
    sendToBackend(m);
    e.runFrame(0.02f);
    // The order matters: the observer is registered before initialise, so a change raised during
    // initialisation already has a listener.
    EXPECT_EQ(service->calls, (std::vector<std::string>{"observe", "initialise app-1", "foreground", "prompt"}));
    EXPECT_TRUE(heard.empty());  // no id yet
    service->id = PUSH_ID;
    // The first of these frames finds the id and hands it on. The second shows that the check has
    // stopped, as heard holds a single entry.
    e.runFrame(0.02f);
    e.runFrame(0.02f);
    EXPECT_TRUE(m.isReady);
    EXPECT_EQ(heard, std::vector<std::string>{PUSH_ID});
    ASSERT_FALSE(backend->rpcs.empty());
    EXPECT_EQ(backend->rpcs.back().id, "update_user_infos");
    EXPECT_NE(backend->rpcs.back().payload.find(PUSH_ID), std::string::npos) << backend->rpcs.back().payload;

    // The permission's answer and a change of subscription hand it on again, and it is never logged.
    service->answer(true);
    service->observer({"changed", PUSH_ID, true});
    // One entry from the frame check, one from the permission's answer and one from the
    // subscription change. The same id is passed on each time and not filtered out as a duplicate.
    EXPECT_EQ(heard, (std::vector<std::string>{PUSH_ID, PUSH_ID, PUSH_ID}));
    EXPECT_TRUE(logged(engine::LogType::Log, "Push permission: True"));
    EXPECT_TRUE(logged(engine::LogType::Log, "stateChanges.to.subscribed: True"));
    EXPECT_FALSE(idLogged());
}

TEST_F(CustomPushManagerTest, WithoutAHandlerTheIdIsOnlyKeptAndALaterHandlerHearsTheNextChange) {
    auto service = std::make_shared<FakePushService>();
    // The id exists before the manager does, so the frame check finds it while no handler is set.
    service->id = PUSH_ID;
    auto& m = addManager(service);
    m.callback = nullptr;
    e.runFrame(0.02f);
    e.runFrame(0.02f);
    EXPECT_EQ(m.pushUserID, PUSH_ID);
    EXPECT_TRUE(m.isReady);
    m.callback = [this](const std::string& id) { heard.push_back(id); };
    service->observer({"changed", "push-device-new", true});
    // The late handler hears the new id alone. The one found earlier stays in pushUserID and is
    // not replayed when a handler is set.
    EXPECT_EQ(heard, std::vector<std::string>{"push-device-new"});
    EXPECT_FALSE(idLogged());
}

}  // namespace
