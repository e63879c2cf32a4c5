/*
 * Keeps the latest reward records the client has received and uses them to claim coins at the
 * right moment. The constructor subscribes to the user proxy with this object as the key, the
 * callbacks overwrite the stored records, and the destructor removes them by the same key.
 */
#include "RewardWatch.h"

#include "server_link/NetworkManager.h"

namespace e2e {

using QuorvexUtilities::ServerLink::RewardData;
using QuorvexUtilities::ServerLink::User;
using QuorvexUtilities::ServerLink::WheelClaimResponse;
using QuorvexUtilities::ServerLink::WheelRewardResponse;

RewardWatch::RewardWatch(MenuApp& app) : app_(app) {
    auto& users = NetworkManager::Instance->proxyManager.userProxy;
    // A profile received before this object existed is not announced again, so its countdown is
    // copied here.
    if (users.user) countdown = users.user->RewardCountdown;
    users.onUserReceived.subscribe(this, [this](const User& user) { countdown = user.RewardCountdown; });
    users.onTimedRewardReceived.subscribe(this, [this](const RewardData& record) {
        countdown = record;
        ++countdownFinished;
    });
    users.onWheelRewardsReceived.subscribe(this, [this](const WheelRewardResponse& r) { prizes = r; });
    users.onClaimWheelReceived.subscribe(this, [this](const WheelClaimResponse& c) { claim = c; });
}

RewardWatch::~RewardWatch() {
    // The manager may already be gone at teardown, and its subscriptions with it.
    if (!NetworkManager::Instance) return;
    auto& users = NetworkManager::Instance->proxyManager.userProxy;
    users.onUserReceived.unsubscribe(this);
    users.onTimedRewardReceived.unsubscribe(this);
    users.onWheelRewardsReceived.unsubscribe(this);
    users.onClaimWheelReceived.unsubscribe(this);
}

bool RewardWatch::claimWhenDue() {
    constexpr const char* CLAIM = "MainMenu/Header/RewardPanel/ClaimButton";
    // Both conditions are needed: the client's own count can show the button before the backend's
    // record says the coins are due.
    if (!app_.runUntil([&] { return coinsDue() && app_.node("MainMenu", CLAIM).activeInHierarchy(); })) return false;
    const float before = balance();
    const auto reward = static_cast<float>(countdown->reward);
    return app_.click("MainMenu", CLAIM) && app_.runUntil([&] { return balance() == before + reward; });
}

int RewardWatch::drawnSlot() const {
    if (!prizes || !claim) return 0;
    // Matches by key and counts from 1: a prize at index 2 gives slot 3.
    for (std::size_t i = 0; i < prizes->rewards.size(); ++i)
        if (prizes->rewards[i].key == claim->win.key) return static_cast<int>(i) + 1;
    return 0;
}

float RewardWatch::balance() { return NetworkManager::Instance->proxyManager.userProxy.user->Balance; }

}  // namespace e2e
