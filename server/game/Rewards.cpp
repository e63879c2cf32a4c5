/*
 * Connects the reward rules to the ledger and to the wire records. Calls about a user first go
 * through stateOf, which loads the stored state or stores a fresh one. The rule functions then
 * work out the coins and the next state, and grantReward writes both together. Answers and balance
 * changes are built after that write has succeeded, so a failed write yields a refusal or nothing,
 * not a payload that promises coins.
 */
#include "server/game/Rewards.h"

#include "protocol/wire/ToJson.h"

#include <algorithm>
#include <limits>

namespace server::game {

namespace sl = QuorvexUtilities::ServerLink;

namespace {

std::int32_t asInt(Coins coins) {
    // Clamped before the cast because the wire field has 32 bits: 3,000,000,000 goes out as
    // 2,147,483,647 and -5 as 0.
    return static_cast<std::int32_t>(std::clamp<Coins>(coins, 0, std::numeric_limits<std::int32_t>::max()));
}

sl::WheelReward wheelRecord(const WheelPrize& prize) {
    return {prize.key, prize.name, prize.image, asInt(prize.reward)};
}

void tellBalance(Outcome& out, Ledger& ledger, std::string_view userId) {
    // Read after the grant, so this is the new balance. The table id is empty and the stake 0
    // because no table is involved.
    out.money.push_back({std::string(userId), {}, ledger.balance(userId).value_or(0), 0});
}

}  // namespace

Rewards::Rewards(Ledger& ledger, RewardSettings settings, std::uint64_t seed)
    : ledger_(ledger), settings_(std::move(settings)), rng_(seed) {}

std::optional<RewardState> Rewards::stateOf(std::string_view userId, std::int64_t nowMs) {
    if (auto state = ledger_.rewardState(userId)) return state;
    // First sight of this user: the countdown series starts now.
    const RewardState fresh = freshRewardState(nowMs, settings_);
    // Stored at once, with 0 coins, so that later calls count from the same start. Unsaved, each
    // call would begin the countdown anew at its own nowMs.
    if (!ledger_.grantReward(userId, 0, fresh)) return std::nullopt;
    return fresh;
}

sl::RewardData Rewards::record(const RewardState& state, std::int64_t nowMs) const {
    const CountdownView view = countdownView(state, nowMs, settings_);
    return {view.state, view.rest, asInt(view.reward), static_cast<std::int32_t>(view.status)};
}

std::optional<Rewards::ProfileRewards> Rewards::onProfile(std::string_view userId, std::int64_t nowMs) {
    auto state = stateOf(userId, nowMs);
    if (!state) return std::nullopt;
    const DailyStep daily = dailyOnProfile(*state, nowMs, settings_);
    if (daily.changed) {
        // Written only when the day's step changed something. On failure the profile is dropped,
        // so it cannot announce coins that were not paid.
        if (!ledger_.grantReward(userId, daily.coins, daily.next)) return std::nullopt;
        *state = daily.next;
    }
    ProfileRewards rewards;
    // Built from the state after any daily grant, since both series share one RewardState.
    rewards.countdown = record(*state, nowMs);
    rewards.daily = {daily.view.date, daily.view.day, daily.view.ready};
    rewards.granted = daily.changed ? daily.coins : 0;
    return rewards;
}

Outcome Rewards::claimCountdown(std::string_view userId, std::int64_t nowMs) {
    auto state = stateOf(userId, nowMs);
    if (!state) return Outcome::refused(Refusal::Internal, "the reward state could not be read");
    // The game:: is needed: the member of the same name would hide the rule function here.
    const RewardStep step = game::claimCountdown(*state, nowMs, settings_);
    if (step.refusal != Refusal::None) return Outcome::refused(step.refusal, step.message);
    if (!ledger_.grantReward(userId, step.coins, step.next)) {
        return Outcome::refused(Refusal::Internal, "the reward could not be recorded");
    }
    Outcome out;
    // Uses step.next, so the client sees the countdown that follows this claim.
    out.payload = sl::wire::toJson(record(step.next, nowMs));
    tellBalance(out, ledger_, userId);
    return out;
}

Outcome Rewards::wheel() const {
    sl::WheelRewardResponse response;
    for (const WheelPrize& prize : settings_.wheel) response.rewards.push_back(wheelRecord(prize));
    Outcome out;
    out.payload = sl::wire::toJson(response);
    return out;
}

Outcome Rewards::claimWheel(std::string_view userId, std::int64_t nowMs, int friendCount) {
    auto state = stateOf(userId, nowMs);
    if (!state) return Outcome::refused(Refusal::Internal, "the reward state could not be read");
    const WheelStep wheel = game::claimWheel(*state, nowMs, friendCount, rng_, settings_);
    if (wheel.step.refusal != Refusal::None) return Outcome::refused(wheel.step.refusal, wheel.step.message);
    if (!ledger_.grantReward(userId, wheel.step.coins, wheel.step.next)) {
        return Outcome::refused(Refusal::Internal, "the reward could not be recorded");
    }
    Outcome out;
    out.payload = sl::wire::toJson(sl::WheelClaimResponse{wheelRecord(wheel.win), asInt(wheel.friendsBonus)});
    tellBalance(out, ledger_, userId);
    return out;
}

std::optional<std::int64_t> Rewards::countdownEndsAt(std::string_view userId, std::int64_t nowMs) {
    // Not a pure query: for a new user stateOf writes the first state.
    auto state = stateOf(userId, nowMs);
    if (!state) return std::nullopt;
    return game::countdownEndsAt(*state, nowMs, settings_);
}

std::string Rewards::countdownBody(std::string_view userId, std::int64_t nowMs) {
    auto state = stateOf(userId, nowMs);
    // An unavailable state gives a default record, so the body is still valid JSON.
    return sl::wire::toJson(state ? record(*state, nowMs) : sl::RewardData{});
}

}  // namespace server::game
