#pragma once
// What the backend last said of a player's rewards, as the client received it: the countdown
// (from each profile and each "countdown-finish"), the wheel's prizes and its claim.

#include "MenuApp.h"
#include "protocol/records/UserRecords.h"

#include <optional>

namespace e2e {

class RewardWatch {
public:
    // Needs the NetworkManager of a signed-in `app`.
    explicit RewardWatch(MenuApp& app);
    ~RewardWatch();
    RewardWatch(const RewardWatch&) = delete;
    RewardWatch& operator=(const RewardWatch&) = delete;

    std::optional<QuorvexUtilities::ServerLink::RewardData> countdown;
    int countdownFinished = 0;
    std::optional<QuorvexUtilities::ServerLink::WheelRewardResponse> prizes;
    std::optional<QuorvexUtilities::ServerLink::WheelClaimResponse> claim;

    [[nodiscard]] bool coinsDue() const { return countdown && countdown->rest <= 0 && countdown->status == 1; }
    // Waits until the backend says the coins are due and the header offers them, then claims
    // them; true once the balance has grown by them.
    bool claimWhenDue();
    // The wheel's slot (from 1) of the prize the backend drew; 0 when none is known.
    [[nodiscard]] int drawnSlot() const;
    [[nodiscard]] static float balance();

private:
    MenuApp& app_;
};

}  // namespace e2e
