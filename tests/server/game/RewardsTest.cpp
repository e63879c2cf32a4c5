// The countdown series, the daily series and the lucky wheel: pure rules and their grants.
#include "GameTestSupport.h"

#include "server/game/RewardRules.h"
#include "server/game/Rewards.h"

namespace gametest {
namespace {

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kRest = 600'000;

TEST(CountdownRules, FiveClaimsEachAfterTheRestThenTheWheel) {
    const RewardSettings settings;
    RewardState state = freshRewardState(0, settings);
    std::int64_t now = 0;
    for (int claim = 0; claim < 5; ++claim) {
        CountdownView view = countdownView(state, now, settings);
        EXPECT_EQ(view.state, claim);
        EXPECT_EQ(view.rest, 600);
        EXPECT_EQ(view.reward, 1000);
        EXPECT_EQ(view.status, CountdownStatus::Counting);
        EXPECT_EQ(countdownEndsAt(state, now, settings), now + kRest);

        EXPECT_EQ(countdownView(state, now + kRest - 999, settings).rest, 1) << "rest rounds up";
        const RewardStep early = claimCountdown(state, now + kRest - 1, settings);
        EXPECT_EQ(early.refusal, Refusal::FailedPrecondition);
        EXPECT_EQ(early.coins, 0);
        EXPECT_EQ(early.next, state);

        now += kRest;
        view = countdownView(state, now, settings);
        EXPECT_EQ(view.rest, 0);
        EXPECT_EQ(view.status, CountdownStatus::CoinsDue);
        const RewardStep step = claimCountdown(state, now, settings);
        ASSERT_EQ(step.refusal, Refusal::None);
        EXPECT_EQ(step.coins, 1000);
        state = step.next;
    }
    const CountdownView wheel = countdownView(state, now, settings);
    EXPECT_EQ(wheel.state, 5);
    EXPECT_EQ(wheel.status, CountdownStatus::WheelDue);
    EXPECT_EQ(wheel.reward, 0);
    EXPECT_EQ(wheel.rest, 0);
    EXPECT_FALSE(countdownEndsAt(state, now, settings).has_value());
    EXPECT_EQ(claimCountdown(state, now + 10 * kRest, settings).refusal, Refusal::FailedPrecondition);
}

TEST(CountdownRules, TheRestIsASetting) {
    RewardSettings settings;
    settings.countdownRestMs = 6000;  // e.g. 600 s under a time scale of 100
    const RewardState state = freshRewardState(1000, settings);
    EXPECT_EQ(countdownView(state, 1000, settings).rest, 6);
    EXPECT_EQ(claimCountdown(state, 7000, settings).refusal, Refusal::None);
}

TEST(WheelRules, OnlyWhileDueAndItRestartsTheSeries) {
    const RewardSettings settings;
    GameRng rng(3);
    RewardState state = freshRewardState(0, settings);
    EXPECT_EQ(claimWheel(state, 0, 2, rng, settings).step.refusal, Refusal::FailedPrecondition);
    state.countdownClaims = 5;
    const WheelStep wheel = claimWheel(state, 50'000, 3, rng, settings);
    ASSERT_EQ(wheel.step.refusal, Refusal::None);
    EXPECT_EQ(wheel.friendsBonus, 300);
    EXPECT_EQ(wheel.step.coins, wheel.win.reward + 300);
    EXPECT_EQ(wheel.step.next.countdownClaims, 0);
    EXPECT_EQ(wheel.step.next.countdownReadyAt, 50'000 + kRest);
    EXPECT_EQ(countdownView(wheel.step.next, 50'000, settings).status, CountdownStatus::Counting);
}

TEST(WheelRules, DrawsEveryPrizeByItsWeight) {
    const RewardSettings settings;
    ASSERT_EQ(settings.wheel.size(), 8u);
    GameRng rng(99);
    RewardState due;
    due.countdownClaims = 5;
    std::map<int, int> wins;
    for (int i = 0; i < 8000; ++i) ++wins[claimWheel(due, 0, 0, rng, settings).win.key];
    EXPECT_EQ(wins.size(), 8u);
    // Weights 20 and 4 of 100: about 1600 and 320 of 8000.
    EXPECT_NEAR(wins[1], 1600, 200);
    EXPECT_NEAR(wins[8], 320, 100);
}

struct DailyCase {
    std::int64_t day;  // UTC day number of the profile
    int expectedDay;
    bool ready;
    Coins coins;
};

TEST(DailyRules, TheSeriesGoesOnDayByDayAndAMissedDayRestartsIt) {
    const RewardSettings settings;
    const std::int64_t d = 20000;
    const std::vector<DailyCase> days = {
        {d, 1, true, 1000},          {d, 1, false, 0},            {d + 1, 2, true, 1500},
        {d + 1, 2, false, 0},        {d + 2, 3, true, 2000},      {d + 4, 1, true, 1000},  // d + 3 missed
        {d + 5, 2, true, 1500},      {d + 6, 3, true, 2000},      {d + 7, 4, true, 2500},
        {d + 8, 5, true, 3000},      {d + 9, 6, true, 4000},      {d + 10, 7, true, 10000},
        {d + 11, 1, true, 1000},  // after the jackpot day the series starts again
    };
    RewardState state = freshRewardState(0, settings);
    int hour = 1;
    for (const DailyCase& c : days) {
        const std::int64_t now = c.day * kDay + (hour++ % 23) * 3'600'000;
        const DailyStep step = dailyOnProfile(state, now, settings);
        EXPECT_EQ(step.view.day, c.expectedDay) << "day " << c.day - d;
        EXPECT_EQ(step.view.ready, c.ready) << "day " << c.day - d;
        EXPECT_EQ(step.coins, c.coins) << "day " << c.day - d;
        EXPECT_EQ(step.changed, c.ready);
        EXPECT_EQ(step.view.date, utcDate(c.day));
        state = step.next;
    }
}

TEST(DailyRules, DaysAreUtcCalendarDays) {
    EXPECT_EQ(utcDate(0), "1970-01-01");
    EXPECT_EQ(utcDate(-1), "1969-12-31");
    EXPECT_EQ(utcDate(11016), "2000-02-29");
    EXPECT_EQ(utcDate(19723), "2024-01-01");
    const RewardSettings settings;
    const RewardState state = dailyOnProfile(freshRewardState(0, settings), 19723 * kDay - 1, settings).next;
    // One millisecond later is the next UTC day: a new grant.
    EXPECT_TRUE(dailyOnProfile(state, 19723 * kDay, settings).view.ready);
    EXPECT_FALSE(dailyOnProfile(state, 19723 * kDay - 2, settings).view.ready);
}

TEST(RewardsWithLedger, GrantsGoThroughTheLedgerAndRefusalsGrantNothing) {
    ScratchLedger ledger;
    ASSERT_TRUE(ledger.openAccount("u", 50000));
    Rewards rewards(ledger, RewardSettings{}, 5);
    const std::int64_t t0 = 20000 * kDay;

    const auto first = rewards.onProfile("u", t0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->daily.ready);
    EXPECT_EQ(first->daily.day, 1);
    EXPECT_EQ(first->granted, 1000);
    EXPECT_EQ(first->countdown.rest, 600);
    EXPECT_EQ(*ledger.balance("u"), 51000);
    EXPECT_FALSE(rewards.onProfile("u", t0 + 1000)->daily.ready);
    EXPECT_EQ(*ledger.balance("u"), 51000);

    const Outcome early = rewards.claimCountdown("u", t0 + kRest - 1);
    EXPECT_EQ(early.code(), 9);
    EXPECT_EQ(*ledger.balance("u"), 51000);
    EXPECT_EQ(rewards.countdownEndsAt("u", t0), t0 + kRest);

    std::int64_t now = t0;
    for (int i = 0; i < 5; ++i) {
        now += kRest;
        const Outcome claimed = rewards.claimCountdown("u", now);
        ASSERT_TRUE(claimed.ok()) << claimed.message;
        ASSERT_EQ(claimed.money.size(), 1u);
        EXPECT_EQ(claimed.money[0].balance, 51000 + 1000 * (i + 1));
    }
    EXPECT_EQ(rewards.countdownBody("u", now), R"({"state":5,"rest":0,"reward":0,"status":2})");
    const Json wheel = Json::parse(rewards.wheel().payload);
    ASSERT_EQ(wheel["rewards"].size(), 8u);
    const Outcome spun = rewards.claimWheel("u", now, 2);
    ASSERT_TRUE(spun.ok());
    const Json claim = Json::parse(spun.payload);
    EXPECT_EQ(claim["friends_bonus"], 200);
    EXPECT_EQ(*ledger.balance("u"), 56000 + claim["win"]["reward"].get<Coins>() + 200);
    EXPECT_EQ(rewards.claimWheel("u", now, 2).code(), 9) << "one wheel per series";
    EXPECT_EQ(Json::parse(rewards.countdownBody("u", now))["rest"], 600);
}

TEST(RewardsWithLedger, AnUnknownUserGetsNoCoins) {
    ScratchLedger ledger;
    Rewards rewards(ledger, RewardSettings{}, 5);
    EXPECT_FALSE(rewards.onProfile("ghost", 0).has_value());
    EXPECT_EQ(rewards.claimCountdown("ghost", kRest * 10).code(), 13);
    EXPECT_EQ(ledger.totalCoins(), 0);
}

}  // namespace
}  // namespace gametest
