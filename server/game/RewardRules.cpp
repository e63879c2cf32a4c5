/*
 * Works out countdown, daily and wheel rewards from a stored state and a given time, without
 * storing anything or reading a clock. Each claim copies the state into next, changes only the
 * fields of its own series and reports the coins. The caller has to store next together with the
 * coins, or the same claim could be made again. Countdown claims lead up to the wheel, and a wheel
 * claim starts the countdown over; the daily series runs apart from both.
 */
#include "server/game/RewardRules.h"

#include <algorithm>
#include <cstdio>

namespace server::game {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Division in C++ rounds toward zero, which would put the times just before and after the origin
// into the same day 0. Here -1 ms gives day -1. The divisor must not be zero.
std::int64_t floorDiv(std::int64_t value, std::int64_t by) {
    std::int64_t q = value / by;
    if ((value % by != 0) && ((value < 0) != (by < 0))) --q;
    return q;
}

bool wheelDue(const RewardState& state, const RewardSettings& settings) {
    // At least, not equal: a stored count above the setting, say after countdownSteps was lowered,
    // still leads to the wheel.
    return state.countdownClaims >= settings.countdownSteps;
}

}  // namespace

RewardState freshRewardState(std::int64_t nowMs, const RewardSettings& settings) {
    // Only the countdown fields are set; the daily ones keep RewardState's defaults.
    RewardState state;
    state.countdownClaims = 0;
    state.countdownReadyAt = nowMs + settings.countdownRestMs;
    return state;
}

CountdownView countdownView(const RewardState& state, std::int64_t nowMs, const RewardSettings& settings) {
    CountdownView view;
    if (wheelDue(state, settings)) {
        view.state = settings.countdownSteps;
        view.status = CountdownStatus::WheelDue;
        return view;
    }
    view.state = std::max(0, state.countdownClaims);
    const std::int64_t left = std::max<std::int64_t>(0, state.countdownReadyAt - nowMs);
    // Rounding up keeps rest above zero until the countdown has really ended: 1 ms left shows 1,
    // 1000 ms shows 1, 1001 ms shows 2. So CoinsDue appears at the same millisecond at which
    // claimCountdown starts to accept. The cap keeps the cast to int in range.
    view.rest = static_cast<int>(std::min<std::int64_t>((left + 999) / 1000, 0x7FFFFFFF));
    view.reward = settings.countdownCoins;
    view.status = view.rest > 0 ? CountdownStatus::Counting : CountdownStatus::CoinsDue;
    return view;
}

std::optional<std::int64_t> countdownEndsAt(const RewardState& state, std::int64_t nowMs,
                                            const RewardSettings& settings) {
    if (wheelDue(state, settings) || state.countdownReadyAt <= nowMs) return std::nullopt;
    return state.countdownReadyAt;
}

RewardStep claimCountdown(const RewardState& state, std::int64_t nowMs, const RewardSettings& settings) {
    RewardStep step;
    step.next = state;
    // Asked before the time, because the last claim of a series also sets a new rest; the wheel is
    // due at once, whatever that rest says.
    if (wheelDue(state, settings)) {
        step.refusal = Refusal::FailedPrecondition;
        step.message = "the lucky wheel is due, not coins";
        return step;
    }
    if (nowMs < state.countdownReadyAt) {
        step.refusal = Refusal::FailedPrecondition;
        step.message = "the countdown has not ended yet";
        return step;
    }
    step.coins = settings.countdownCoins;
    step.next.countdownClaims = state.countdownClaims + 1;
    // The rest runs from the claim, not from the old end, so waiting longer earns nothing extra.
    // With the default 600000, a claim at 1000000 is followed by one at 1600000 at the earliest.
    step.next.countdownReadyAt = nowMs + settings.countdownRestMs;
    return step;
}

DailyStep dailyOnProfile(const RewardState& state, std::int64_t nowMs, const RewardSettings& settings) {
    DailyStep step;
    step.next = state;
    const std::int64_t today = floorDiv(nowMs, kDayMs);
    step.view.date = utcDate(today);
    const int days = static_cast<int>(settings.dailyCoins.size());
    // Today's coins were already granted: the day is shown again with coins 0 and changed false,
    // so there is nothing to store.
    if (state.dailyLastDay == today && state.dailyDay >= 1) {
        step.view.day = state.dailyDay;
        step.view.ready = false;
        return step;
    }
    // After day 3 on day number 100, a profile on 101 gives day 4 and 2500 coins by default, one
    // on 102 gives day 1. The limit by days also keeps the index into dailyCoins in range.
    const bool continues = state.dailyLastDay == today - 1 && state.dailyDay >= 1 && state.dailyDay < days;
    const int day = continues ? state.dailyDay + 1 : 1;
    step.view.day = day;
    step.view.ready = true;
    step.coins = settings.dailyCoins[static_cast<std::size_t>(day - 1)];
    step.next.dailyDay = day;
    step.next.dailyLastDay = today;
    step.changed = true;
    return step;
}

WheelStep claimWheel(const RewardState& state, std::int64_t nowMs, int friendCount, GameRng& rng,
                     const RewardSettings& settings) {
    WheelStep wheel;
    wheel.step.next = state;
    // An empty wheel is refused too, since there would be no prize to index and below needs a
    // bound of at least 1.
    if (!wheelDue(state, settings) || settings.wheel.empty()) {
        wheel.step.refusal = Refusal::FailedPrecondition;
        wheel.step.message = "the lucky wheel is not due";
        return wheel;
    }
    std::uint64_t total = 0;
    // A negative weight counts as zero. The loop below must clamp the same way, so that a roll
    // under total always lands on a prize.
    for (const WheelPrize& prize : settings.wheel) total += static_cast<std::uint64_t>(std::max(prize.weight, 0));
    std::size_t chosen = 0;
    if (total > 0) {
        std::uint64_t roll = rng.below(total);
        for (std::size_t i = 0; i < settings.wheel.size(); ++i) {
            const auto weight = static_cast<std::uint64_t>(std::max(settings.wheel[i].weight, 0));
            // The default weights add up to 100. A roll of 45 passes the first prize (25 left) and
            // the second (7 left), and 7 is under 16, so the third wins.
            if (roll < weight) {
                chosen = i;
                break;
            }
            roll -= weight;
        }
    } else {
        // With no positive weight at all, every prize is equally likely.
        chosen = static_cast<std::size_t>(rng.below(settings.wheel.size()));
    }
    wheel.win = settings.wheel[chosen];
    // By default 3 friends add 300 coins and 12 add the cap of 1000; a negative count adds
    // nothing.
    wheel.friendsBonus =
        std::min(settings.friendsBonusPerFriend * std::max(friendCount, 0), settings.friendsBonusCap);
    wheel.step.coins = wheel.win.reward + wheel.friendsBonus;
    const RewardState restarted = freshRewardState(nowMs, settings);
    // Only the countdown fields are taken over; assigning the whole fresh state would wipe the
    // daily series.
    wheel.step.next.countdownClaims = restarted.countdownClaims;
    wheel.step.next.countdownReadyAt = restarted.countdownReadyAt;
    return wheel;
}

std::string utcDate(std::int64_t dayNumber) {
    // Days to civil date (proleptic Gregorian), after H. Hinnant's well-known algorithm.
    const std::int64_t z = dayNumber + 719468;
    // Rounds down so that doe stays within 0..146096 for dates before the shifted origin as well.
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Months are counted from March, which puts the leap day at the end of the year; January and
    // February therefore belong to the next calendar year. Day 0 gives yoe 369, doy 306 and mp 10,
    // hence 1970-01-01.
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    // Room for three 64-bit numbers of up to 20 characters, two dashes and the terminator, 63 in
    // all.
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y), static_cast<long long>(m),
                  static_cast<long long>(d));
    return text;
}

}  // namespace server::game
