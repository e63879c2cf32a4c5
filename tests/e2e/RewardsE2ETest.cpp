// The rewards of the main menu against the local backend with its clocks scaled: the countdown
// reaches zero and its claim pays, the series of five leads to the wheel, which stops on the
// backend's prize slot, the daily pop-up shows the backend's day, and an early claim is refused.

#include "MenuApp.h"
#include "RewardWatch.h"
#include "TableSceneFixture.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "menu/MainMenuManager.h"
#include "rewards/WheelManager.h"
#include "server_link/NetworkManager.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The backend's countdown lasts 600 s divided by the scale; the client's frames run its own
// clock faster than the wall, so its count reaches zero first.
struct RewardsE2E {
    engine::headless::TempFolder serverFolder;
    server::testing::ServerProcess server;
    app::SceneContext context;
    engine::headless::TempFolder installation;
    e2e::MenuApp app;
    std::optional<e2e::RewardWatch> watch;

    explicit RewardsE2E(const char* timeScale)
        : server(serverFolder.path() / "backend.sqlite", {"--time-scale", timeScale, "--seed", "11"}),
          context(e2e::sceneContextFor(server)),
          app(installation.path(), context) {}

    bool signIn() {
        if (!app.signInAsGuest()) return false;
        watch.emplace(app);
        return true;
    }
    engine::Node& menu(const std::string& path) { return app.node("MainMenu", "MainMenu/" + path); }
    bool shown(const std::string& path) { return menu(path).activeInHierarchy(); }
};

struct RewardsE2ETest : ::testing::Test {};

TEST_F(RewardsE2ETest, TheCountdownPaysFiveTimesThenTheWheelStopsOnTheBackendsPrize) {
    RewardsE2E r("600");  // 1 s countdowns
    ASSERT_TRUE(r.signIn());

    // The first profile of the day granted the daily reward: the pop-up shows the backend's day.
    const int day = NetworkManager::Instance->proxyManager.userProxy.user->DailyReward.day;
    ASSERT_TRUE(r.shown("DailyRewardPanel"));
    for (int d = 1; d <= 7; ++d)
        EXPECT_EQ(r.menu("DailyRewardPanel/Rows/Day" + std::to_string(d) + "/SelectedBackground").activeSelf(), d == day) << d;
    r.app.click("MainMenu", "MainMenu/DailyRewardPanel/OkButton");

    auto& watch = *r.watch;
    for (int claim = 1; claim <= 5; ++claim) {
        SCOPED_TRACE("claim " + std::to_string(claim));
        const int finishedBefore = watch.countdownFinished;
        const float before = e2e::RewardWatch::balance();
        ASSERT_TRUE(watch.claimWhenDue()) << "no claim paid; balance " << e2e::RewardWatch::balance();
        EXPECT_EQ(e2e::RewardWatch::balance(), before + 1000);
        // The first countdown may have ended before the socket opened; every later one is told.
        if (claim > 1) {
            EXPECT_GT(watch.countdownFinished, finishedBefore) << "no countdown-finish";
        }
        EXPECT_EQ(r.app.message(), "");
        if (claim < 5) {
            ASSERT_TRUE(r.app.runUntil([&] { return r.shown("Header/RewardPanel/CounterPanel"); }));
        }
    }

    ASSERT_TRUE(r.app.runUntil([&] { return r.shown("Header/RewardPanel/WheelButton"); })) << "the wheel is not offered";
    EXPECT_EQ(watch.countdown->state, 5);
    EXPECT_EQ(watch.countdown->status, 2);
    const float before = e2e::RewardWatch::balance();
    r.app.click("MainMenu", "MainMenu/Header/RewardPanel/WheelButton");
    auto* wheel = r.menu("WheelPanel").get<WheelManager>();
    ASSERT_NE(wheel, nullptr);
    // Claimed at once; the player spins it.
    auto& hub = r.menu("WheelPanel/Hub").require<engine::Button>();
    ASSERT_TRUE(r.app.runUntil([&] { return hub.interactable; })) << "the wheel is never offered to spin";
    r.app.click("MainMenu", "MainMenu/WheelPanel/Hub");
    ASSERT_TRUE(r.app.runUntil([&] { return wheel->rewarded(); }, std::chrono::seconds(60))) << "the wheel never stopped";
    const int slot = watch.drawnSlot();
    ASSERT_GE(slot, 1) << "the backend's prize is not among its prizes";
    const float rest = r.menu("WheelPanel/Wheel").rotation;
    EXPECT_EQ(wheel->slotUnderPointer(rest), slot) << "at rest at " << rest << " degrees";
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(r.menu("WheelPanel/Wheel/Slots/Slot" + std::to_string(i) + "/Selected").activeSelf(), i == slot) << i;
    const auto text = [&](const char* path) { return r.menu(std::string("WheelPanel/") + path).require<engine::Text>().text.value(); };
    EXPECT_EQ(text("WheelBonusText"), std::to_string(watch.claim->win.reward));
    EXPECT_EQ(text("FriendsBonusText"), std::to_string(watch.claim->friends_bonus));
    EXPECT_EQ(text("ResultBonusText"), std::to_string(watch.claim->win.reward + watch.claim->friends_bonus));
    const float won = static_cast<float>(watch.claim->win.reward + watch.claim->friends_bonus);
    ASSERT_TRUE(r.app.runUntil([&] { return e2e::RewardWatch::balance() == before + won; })) << e2e::RewardWatch::balance();
    r.app.click("MainMenu", "MainMenu/WheelPanel/SpinButton");
    EXPECT_FALSE(r.shown("WheelPanel"));
    // The series starts again.
    ASSERT_TRUE(r.app.runUntil([&] { return r.shown("Header/RewardPanel/CounterPanel"); }));
    EXPECT_EQ(watch.countdown->state, 0);
    for (const auto& e : r.app.errors) ADD_FAILURE() << "logged: " << e;
}

TEST_F(RewardsE2ETest, AClaimBeforeTheBackendsTimeIsRefusedAndSaid) {
    RewardsE2E r("60");  // 10 s countdowns: the client's count ends long before
    ASSERT_TRUE(r.signIn());
    ASSERT_GT(r.watch->countdown->rest, 0);
    ASSERT_TRUE(r.app.runUntil([&] { return r.shown("Header/RewardPanel/ClaimButton"); }));
    ASSERT_FALSE(r.watch->coinsDue());
    const float before = e2e::RewardWatch::balance();
    r.app.click("MainMenu", "MainMenu/Header/RewardPanel/ClaimButton");
    ASSERT_TRUE(r.app.runUntil([&] { return !r.app.message().empty(); }));
    EXPECT_EQ(r.app.message(), "Your coins are not ready yet: the countdown has not ended.");
    EXPECT_EQ(e2e::RewardWatch::balance(), before);
    // The backend's countdown comes back with the fresh profile.
    ASSERT_TRUE(r.app.runUntil([&] { return r.shown("Header/RewardPanel/CounterPanel"); }));
    ASSERT_EQ(r.app.errors.size(), 1u);
    EXPECT_NE(r.app.errors[0].find("claim_countdown"), std::string::npos) << r.app.errors[0];
    EXPECT_NE(r.app.errors[0].find("code 9"), std::string::npos) << r.app.errors[0];
}

}  // namespace
