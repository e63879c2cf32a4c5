// The main menu hands the device's push id to the backend with "update_user_infos" whenever the
// push manager has one; the desktop's stand-in has none, says so, and nothing is sent.

#include "diagnostics/CustomPushManager.h"
#include "diagnostics/DesktopPushService.h"
#include "menu/MainMenuManager.h"
#include "server_link/testing/FakeLinkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A device's push service that has an id from the start, and may change it later.
class PushServiceWithId : public PushService {
public:
    // What pushUserId returns at the moment of the call. A test can change it at any time, and
    // empty means that no id has been given yet.
    std::string id;
    // The callback handed over by whoever observes the service. A test calls it to play a
    // subscription change; it is empty until observeSubscription has run, and calling it then
    // would throw.
    std::function<void(const SubscriptionChange&)> observer;

    void observeSubscription(std::function<void(const SubscriptionChange&)> o) override { observer = std::move(o); }
    void initialise(const Options&) override {}
    void showForegroundNotifications() override {}
    void promptForPermission(std::function<void(bool)>) override {}
    [[nodiscard]] std::string pushUserId() const override { return id; }
};

struct MenuPushTest : QuorvexUtilities::ServerLink::testing::FakeLinkFixture {
    MenuPushTest() : FakeLinkFixture(0.02f) {}

    // The base set-up comes first, as network belongs to it. The frame after connect() lets the
    // connection make progress before a menu is opened.
    void SetUp() override {
        FakeLinkFixture::SetUp();
        network->connect();
        e.runFrame(0.02f);
    }

    CustomPushManager& pushManager(std::shared_ptr<PushService> service) {
        auto& push = e.activeScene().createRoot("CustomPushManager").add<CustomPushManager>();
        // Set right after the component is added and before a frame runs, so the manager works
        // with this service from its first frame.
        push.service = std::move(service);
        return push;
    }
    void openMenu() {
        e.activeScene().createRoot("MainMenu").add<MainMenuManager>(MainMenuManager::Settings{});
        e.runFrame(0.02f);
        e.runFrame(0.02f);
    }
    // Collects the push ids from the recorded backend calls, oldest first. Other calls, and
    // updates without the id field, are left out, so the size of the result counts real id
    // messages.
    [[nodiscard]] std::vector<std::string> pushIdsSent() const {
        std::vector<std::string> out;
        for (const auto& call : backend->rpcs) {
            if (call.id != "update_user_infos") continue;
            const auto at = call.payload.find(R"("notification_player_id":")");
            if (at == std::string::npos) continue;
            // The marker ends with the opening quote of the value, so the id starts right behind
            // it and runs to the next quote. In {"notification_player_id":"abc"} the marker is
            // found at 1 and is 26 long: from is 27, the closing quote is at 30, and 3 characters
            // are taken. An id holding an escaped quote would be cut short.
            const auto from = at + std::string(R"("notification_player_id":")").size();
            out.push_back(call.payload.substr(from, call.payload.find('"', from) - from));
        }
        return out;
    }
};

TEST_F(MenuPushTest, AnIdTheServiceHasIsSentAtOnceAndAChangedOneAgain) {
    auto service = std::make_shared<PushServiceWithId>();
    service->id = "push-device-0001";
    pushManager(service);
    e.runFrame(0.02f);
    openMenu();
    // How many times the id goes out while the menu opens is left open. It must be sent at least
    // once, and the first one must be right.
    ASSERT_FALSE(pushIdsSent().empty());
    EXPECT_EQ(pushIdsSent().front(), "push-device-0001");

    // Taken before the change, so that exactly one further message can be demanded whatever the
    // start sent.
    const auto before = pushIdsSent().size();
    service->id = "push-device-0002";
    // The id is changed above as well, so the service and its notice agree, whichever of the two
    // the manager reads.
    service->observer({"changed", "push-device-0002", true});
    e.runFrame(0.02f);
    ASSERT_EQ(pushIdsSent().size(), before + 1);
    EXPECT_EQ(pushIdsSent().back(), "push-device-0002");
}

TEST_F(MenuPushTest, AnIdThatComesAfterTheMenuIsSentWhenItComes) {
    auto service = std::make_shared<PushServiceWithId>();
    pushManager(service);
    openMenu();
    EXPECT_TRUE(pushIdsSent().empty());
    service->id = "push-device-0003";
    e.runFrame(0.02f);  // the push manager's per-frame check finds it
    EXPECT_EQ(pushIdsSent(), std::vector<std::string>{"push-device-0003"});
}

TEST_F(MenuPushTest, TheDesktopStandInSaysThereIsNoServiceAndNothingIsSent) {
    pushManager(std::make_shared<DesktopPushService>(e.log()));
    openMenu();
    // Extra frames give a late or repeated attempt the time to show up before the list is checked.
    for (int i = 0; i < 5; ++i) e.runFrame(0.02f);
    EXPECT_TRUE(pushIdsSent().empty());
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const auto& l) {
        // rfind with position 0 can match only at the start of the text, so this is a prefix test;
        // words after the notice do not matter.
        return l.text.rfind(DesktopPushService::NOT_AVAILABLE, 0) == 0;
    }));
}

}  // namespace
