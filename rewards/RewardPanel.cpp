/*
 * Shows the timed reward from the last record received and counts its rest down locally. setInfo()
 * is the entry for each record: it stores it, redraws the panel and restarts the routine that
 * calls updateInfo() every second. Claiming changes nothing in the stored record; the panel waits
 * for the backend's next one.
 */
#include "rewards/RewardPanel.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuTexts.h"
#include "menu/MyUtilities.h"
#include "rewards/RewardNotice.h"
#include "server_link/NetworkManager.h"

using QuorvexUtilities::ServerLink::ApiError;
using QuorvexUtilities::ServerLink::RewardData;

void RewardPanel::onEnable() {
    if (NetworkManager* network = NetworkManager::Instance) {
        subscriptions_.on(network->proxyManager.userProxy.onTimedRewardReceived, this, &RewardPanel::setInfo);
    }
    // A record kept from an earlier time goes on counting from where it stood.
    restartTicking();
}

void RewardPanel::onDisable() { subscriptions_.clear(); }

void RewardPanel::setInfo(const RewardData& record) {
    rewardData = record;
    hasRecord_ = true;
    // A rest of 30 becomes 31 here and shows as 30 below. A rest of 0 shows zero for one tick, and
    // what is due appears on the next.
    ++rewardData.rest;  // the tick that follows at once takes it back: the backend's value shows first
    if (wheelIcon) wheelIcon->setActive(rewardData.reward == 0);
    setCurrentReward();
    updateInfo();
    // Restarted after the redraw, so the first count comes a full second later and not at the old
    // routine's next tick.
    restartTicking();
}

void RewardPanel::restartTicking() {
    // Without the backend's record there is nothing to count, and nothing is due.
    if (!isActive() || !hasRecord_) return;
    // Two routines at once would take two seconds off the count each second.
    if (ticker_ != 0) stopRoutine(ticker_);
    ticker_ = startRoutine(ticking());
}

engine::Routine RewardPanel::ticking() {
    for (;;) {
        // Waits first, because setInfo() has already done the first update.
        co_await engine::seconds(1);
        updateInfo();
    }
}

void RewardPanel::setCurrentReward() {
    // The state counts finished steps: 3 shows marks 0, 1 and 2 and hides the rest.
    for (std::size_t i = 0; i < marks.size(); ++i) marks[i]->setActive(static_cast<int>(i) < rewardData.state);
}

void RewardPanel::updateInfo() {
    const auto show = [](engine::Node* node, bool active) {
        if (node) node->setActive(active);
    };
    engine::Node* wheelNode = wheelButton ? &wheelButton->node() : nullptr;
    // Tested first, so neither button is offered while time remains. The count drops before it is
    // shown: a rest of 1 displays zero, and the next call moves on to the claim or the wheel.
    if (rewardData.rest > 0) {
        --rewardData.rest;
        if (counterText) counterText->text = MyUtilities::TimeToString(rewardData.rest);
        if (rewardAmount) rewardAmount->text = std::to_string(rewardData.reward);
        show(claimButton, false);
        show(wheelNode, false);
        show(coinIcon, true);
        show(counterPanel, true);
        if (wheelButton) wheelButton->interactable = false;
    } else if (rewardData.state == WHEEL_STATE && rewardData.status == WHEEL_STATUS) {
        show(wheelNode, true);
        show(coinIcon, false);
        if (wheelButton) wheelButton->interactable = true;
        show(claimButton, false);
        show(counterPanel, false);
        if (counterText) counterText->text = "";
        if (rewardAmount) rewardAmount->text = "";
    } else {
        show(claimButton, true);
        show(coinIcon, true);
        show(counterPanel, false);
        if (wheelButton) wheelButton->interactable = false;
        if (counterText) counterText->text = "";
        if (rewardAmount) rewardAmount->text = std::to_string(rewardData.reward);
    }
}

void RewardPanel::claimReward() {
    NetworkManager* network = NetworkManager::Instance;
    if (!network) return;
    auto& users = network->proxyManager.userProxy;
    // A refusal also asks for the profile: its record puts the backend's countdown back.
    users.claimCountdown(guard([&users] { users.requestUserProfile(); }), guard([this, &users](const ApiError& error) {
                             rewards::tellRefusal(*this, "RewardPanel: the claim", error, "rewards_claim_early");
                             users.requestUserProfile();
                         }));
    if (claimButton) claimButton->setActive(false);
}

void RewardPanel::showLuckyWheel() {
    if (MainMenuManager::Instance) MainMenuManager::Instance->openWheelPanel();
    if (wheelButton) wheelButton->node().setActive(false);
}
