#pragma once
// The rewards against the ledger: each grant and the state that entitles to it are written in
// one transaction, so a crash can neither pay a claim twice nor lose one.
//
// The server calls onProfile for "user_profile" / "update_user_infos" (the records go into the
// User), claimCountdown / wheel / claimWheel for their RPCs (send `payload` as the answer), and
// schedules "countdown-finish" for an online player at countdownEndsAt with countdownBody.

#include "server/game/GameRng.h"
#include "server/game/Ledger.h"
#include "server/game/Outcome.h"
#include "server/game/RewardRules.h"

#include "protocol/records/UserRecords.h"

#include <optional>
#include <string>
#include <string_view>

namespace server::game {

class Rewards {
public:
    Rewards(Ledger& ledger, RewardSettings settings, std::uint64_t seed);

    struct ProfileRewards {
        QuorvexUtilities::ServerLink::RewardData countdown;
        QuorvexUtilities::ServerLink::DailyReward daily;
        Coins granted = 0;  // the daily coins this profile granted
    };
    // Grants the day's coins on the first profile of a UTC day. Nothing on a store failure.
    std::optional<ProfileRewards> onProfile(std::string_view userId, std::int64_t nowMs);

    // Payload: the new RewardData. Refused 9 while the countdown runs or when the wheel is due.
    Outcome claimCountdown(std::string_view userId, std::int64_t nowMs);
    // Payload: WheelRewardResponse, the eight prizes in wheel order.
    Outcome wheel() const;
    // Payload: WheelClaimResponse. Refused 9 unless the wheel is due.
    Outcome claimWheel(std::string_view userId, std::int64_t nowMs, int friendCount);

    std::optional<std::int64_t> countdownEndsAt(std::string_view userId, std::int64_t nowMs);
    // The body of "countdown-finish".
    std::string countdownBody(std::string_view userId, std::int64_t nowMs);

    [[nodiscard]] const RewardSettings& settings() const { return settings_; }

private:
    std::optional<RewardState> stateOf(std::string_view userId, std::int64_t nowMs);
    QuorvexUtilities::ServerLink::RewardData record(const RewardState& state, std::int64_t nowMs) const;

    Ledger& ledger_;
    RewardSettings settings_;
    GameRng rng_;
};

}  // namespace server::game
