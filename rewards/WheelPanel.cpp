/*
 * Runs one round of the lucky wheel as a small state machine held in step_. Enabling the panel
 * asks for the prizes, their answer triggers the claim, the claim's answer starts the spin, and
 * the wheel's callback at the end shows the coins. Answers, refusals and the timeout act only
 * while the panel is still at the step they belong to, so a late or repeated one changes nothing.
 * Failures end in a message and a button that closes the panel.
 */
#include "rewards/WheelPanel.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "rewards/Prize.h"
#include "rewards/RewardNotice.h"
#include "rewards/WheelManager.h"
#include "server_link/NetworkManager.h"
#include "protocol/records/ProtocolNames.h"

using QuorvexUtilities::ServerLink::ApiError;
using QuorvexUtilities::ServerLink::WheelClaimResponse;
using QuorvexUtilities::ServerLink::WheelRewardResponse;

void WheelPanel::show() { node().setActive(true); }

void WheelPanel::hide() { node().setActive(false); }

void WheelPanel::onEnable() {
    // Reset on every enable, so a panel opened again after a win or a failure starts a new round.
    step_ = Step::Asking;
    setBonusTexts("", "", "");
    // Comes before the network check because fail() ends by offering the close button, and a hold
    // after that would make it unclickable again.
    if (wheelManager) wheelManager->hold();
    NetworkManager* network = NetworkManager::Instance;
    if (!network) {
        fail("WheelPanel: there is no NetworkManager to ask for the wheel", "rewards_no_answer");
        return;
    }
    auto& users = network->proxyManager.userProxy;
    // Both handlers are in place before the request goes out, so no answer can arrive unheard.
    users.onWheelRewardsReceived.subscribe(this, &WheelPanel::setupWheel);
    users.onClaimWheelReceived.subscribe(this, &WheelPanel::startAnimation);
    subscribed_ = true;
    users.requestLuckyWheel(refusal(Step::Asking, "WheelPanel: luckywheel"));
    startRoutine(awaitAnswers());
}

void WheelPanel::onDisable() {
    // Nothing was subscribed when onEnable found no NetworkManager, so there is nothing to undo or
    // refresh.
    if (!subscribed_) return;
    subscribed_ = false;
    NetworkManager* network = NetworkManager::Instance;
    if (!network) return;
    auto& users = network->proxyManager.userProxy;
    users.onWheelRewardsReceived.unsubscribe(this, &WheelPanel::setupWheel);
    users.onClaimWheelReceived.unsubscribe(this, &WheelPanel::startAnimation);
    // Closed before the wheel stopped: the coins are granted all the same, so the menu shows them.
    if (step_ == Step::Claiming || step_ == Step::Spinning) users.requestUserProfile();
}

void WheelPanel::setupWheel(const WheelRewardResponse& prizes) {
    // A second prizes answer must not send a second claim.
    if (step_ != Step::Asking) return;
    response = prizes;
    // The step moves on before the claim is sent, because the refusal handler made for it acts
    // only at Claiming.
    step_ = Step::Claiming;
    NetworkManager::Instance->proxyManager.userProxy.claimLuckyWheel(refusal(Step::Claiming, "WheelPanel: claim_luckywheel"));
}

void WheelPanel::startAnimation(const WheelClaimResponse& claim) {
    if (step_ != Step::Claiming) return;
    // Kept because earnCallback shows these amounts only after the wheel has stopped.
    claimResponse = claim;
    if (!wheelManager ||
        !wheelManager->init(response.rewards, claim.win, icon, [this](Prize& prize) { earnCallback(prize); })) {
        const std::size_t slots = wheelManager ? wheelManager->prizes.size() : 0;
        // A missing wheelManager also ends here and is logged as 0 slots. The message still names
        // the coins: a reward of 500 with a friends' bonus of 200 gives "700".
        fail("WheelPanel: the prize drawn (key " + std::to_string(claim.win.key) + ") is not on the wheel's " +
                 std::to_string(slots) + " slots among " + std::to_string(response.rewards.size()) + " prizes",
             "rewards_unknown_prize", std::to_string(claim.win.reward + claim.friends_bonus));
        // The backend granted the coins all the same.
        NetworkManager::Instance->proxyManager.userProxy.requestUserProfile();
        return;
    }
    step_ = Step::Spinning;
    wheelManager->spin();
}

void WheelPanel::earnCallback(Prize&) {
    step_ = Step::Won;
    engine().log().info("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX EARN CALLBACK");
    // With a bonus of 200 and a reward of 500 the three labels read "200", "500" and "700".
    setBonusTexts(std::to_string(claimResponse.friends_bonus), std::to_string(claimResponse.win.reward),
                  std::to_string(claimResponse.friends_bonus + claimResponse.win.reward));
    NetworkManager::Instance->proxyManager.userProxy.requestUserProfile();
}

std::function<void(const ApiError&)> WheelPanel::refusal(Step during, const char* request) {
    // `during` is captured by value, so a refusal that comes after the timeout finds Failed
    // instead of its own step and adds no second message.
    return guard([this, during, request](const ApiError& error) {
        if (step_ != during) return;
        step_ = Step::Failed;
        rewards::tellRefusal(*this, request, error, "rewards_wheel_not_due");
        if (wheelManager) wheelManager->offerClose();
    });
}

engine::Routine WheelPanel::awaitAnswers() {
    co_await engine::seconds(answerTimeout);
    // One wait covers both requests: with a limit of 20 s, prizes that take 15 s leave the claim 5
    // s. Once the wheel spins or the round has ended, the check finds another step and does
    // nothing.
    if (step_ == Step::Asking || step_ == Step::Claiming)
        fail(std::string("WheelPanel: no answer to ") + std::string(step_ == Step::Asking ? QuorvexUtilities::ServerLink::ServerRequest::REQUEST_LUCKY_WHEEL
                                                                    : QuorvexUtilities::ServerLink::ServerRequest::LUCKY_WHEEL_CLAIM) +
                 " within " + std::to_string(static_cast<int>(answerTimeout)) + " s",
             "rewards_no_answer");
}

// Failed is set first, which makes setupWheel, startAnimation and the refusal handlers ignore
// whatever still arrives.
void WheelPanel::fail(const std::string& why, const std::string& textId, const std::string& argument) {
    step_ = Step::Failed;
    rewards::tell(*this, why, textId, argument);
    if (wheelManager) wheelManager->offerClose();
}

void WheelPanel::setBonusTexts(const std::string& friends, const std::string& wheel, const std::string& result) {
    if (friendsBonusText) friendsBonusText->text = friends;
    if (wheelBonusText) wheelBonusText->text = wheel;
    if (resultBonusText) resultBonusText->text = result;
}
