/*
 * Runs a prize wheel whose winner is fixed before it turns. init() finds the earned slot, works
 * out the angle to reach and offers the spin; after spin(), each update() turns the wheel a step
 * until checkWin() finds the angle reached, highlights the slot and calls the callback. Both
 * buttons share one action, which setButton() swaps between spinning and leaving as the state
 * changes.
 */
#include "rewards/WheelManager.h"

#include "engine/Audio.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MenuTexts.h"
#include "rewards/Prize.h"

#include <cmath>

namespace {
constexpr float kVictoryVolume = 0.198f;
}

// Slots count from 1, so 0 can mean that the key is not on the wheel. Rewards beyond the last
// prize are not searched, and of equal keys the first wins.
int WheelManager::slotOf(const std::vector<WheelReward>& rewards, int key) const {
    for (std::size_t i = 0; i < rewards.size() && i < prizes.size(); ++i)
        if (rewards[i].key == key) return static_cast<int>(i) + 1;
    return 0;
}

bool WheelManager::init(const std::vector<WheelReward>& rewards, const WheelReward& earned,
                        const std::string& iconSprite, std::function<void(Prize&)> winCallback) {
    // Both refusals come before any change, so a false result leaves the wheel as it was.
    if (prizes.empty() || rewards.size() < prizes.size()) return false;
    const int slot = slotOf(rewards, earned.key);
    if (slot == 0) return false;
    wheelDataFile.rewards = rewards;
    earnCallback = std::move(winCallback);
    icon = iconSprite;
    // Must run before the speed and angle are set below, as it loads baseSpeed_ and
    // fullSpinsAmount_ from the tuning.
    setData();
    // Whole degrees, as the slots are laid out: 7 slots of 51 leave a gap of 3.
    prizeSize_ = static_cast<float>(360 / static_cast<int>(prizes.size()));
    rewarded_ = false;
    winningNumber_ = slot;
    isSpinning = false;
    speed_ = baseSpeed_;
    // The far edge of the winning slot after the whole turns. With 5 turns, 8 prizes of 45 degrees
    // and slot 3 this is 1800 + 135 = 1935.
    winningAngle_ = static_cast<float>(fullSpinsAmount_) * 360.0f + prizeSize_ * static_cast<float>(winningNumber_);
    resetWheel();
    return true;
}

void WheelManager::setData() {
    baseSpeed_ = wheelDataFile.baseSpeed;
    fullSpinsAmount_ = wheelDataFile.fullSpinsAmount;
    for (std::size_t i = 0; i < prizes.size() && i < wheelDataFile.rewards.size(); ++i)
        prizes[i]->setData(wheelDataFile.rewards[i].reward, icon);
}

void WheelManager::resetWheel() {
    for (Prize* prize : prizes) prize->reset();
    rewarded_ = false;
    currentLocation_ = 0;
    isSpinning = false;
    if (wheel) wheel->rotation = 0;
    setButton("wheel_spin", &WheelManager::spin);
    setClickable(true);
    if (wheelPanel) wheelPanel->setActive(true);
}

void WheelManager::spin() {
    isSpinning = true;
    if (effectPlayer && !spinningLoop.empty()) {
        effectPlayer->clip = spinningLoop;
        effectPlayer->loop = true;
        effectPlayer->play();
    }
    // The button already carries the collect action, but stays off until checkWin(), so a click
    // cannot close the wheel in mid-spin.
    setClickable(false);
    setButton("wheel_collect", &WheelManager::exit);
}

void WheelManager::exit() {
    if (wheelPanel) wheelPanel->setActive(false);
}

// Puts the spin label back but leaves the buttons off, until resetWheel() or offerClose() turns
// them on.
void WheelManager::hold() {
    isSpinning = false;
    rewarded_ = false;
    for (Prize* prize : prizes) prize->reset();
    setButton("wheel_spin", &WheelManager::spin);
    setClickable(false);
}

void WheelManager::offerClose() {
    isSpinning = false;
    setButton("wheel_close", &WheelManager::exit);
    setClickable(true);
}

void WheelManager::update(float) { animate(); }

void WheelManager::animate() {
    // After a win isSpinning stays true, and rewarded_ is what stops the motion.
    if (!isSpinning || rewarded_) return;
    checkWin();
    // Slows in proportion to the way covered: from 20, halfway to 1935 the speed is 10. Once below
    // 1 it is kept, as the steps would otherwise shrink toward nothing near the target.
    if (speed_ >= 1.0f) speed_ = baseSpeed_ - baseSpeed_ * (currentLocation_ / winningAngle_);
    currentLocation_ += speed_;
    if (wheel) wheel->rotation += speed_;
}

void WheelManager::checkWin() {
    // For a target of 1935 and slots of 45 the window is 1890 to 1980. The wheel comes from below,
    // so it stops just inside the slot's near edge, 90 degrees into the turn.
    if (!(currentLocation_ > winningAngle_ - prizeSize_ && currentLocation_ < winningAngle_ + prizeSize_)) return;
    if (winningNumber_ >= 1 && winningNumber_ <= static_cast<int>(prizes.size()))
        prizes[static_cast<std::size_t>(winningNumber_ - 1)]->select();
    if (effectPlayer) {
        effectPlayer->volume = kVictoryVolume;
        effectPlayer->clip = victory;
        effectPlayer->loop = false;
        // Stops the spinning loop even when there is no victory clip to follow it.
        if (effectPlayer->isPlaying()) effectPlayer->stop();
        if (!victory.empty()) effectPlayer->play();
    }
    // Buttons, hint and flag are set before the callback, so that a callback which calls hold() or
    // offerClose() has the last word.
    setClickable(true);
    if (spinHint) spinHint->setActive(true);
    rewarded_ = true;
    if (earnCallback && winningNumber_ >= 1 && winningNumber_ <= static_cast<int>(prizes.size()))
        earnCallback(*prizes[static_cast<std::size_t>(winningNumber_ - 1)]);
}

int WheelManager::slotUnderPointer(float degrees) const {
    if (prizeSize_ <= 0) return 0;
    // The second fmod brings negative angles into 0 to 360: -30 becomes 330, which is slot 8 of 8.
    // In the gap that 7 prizes leave, 358 gives 8, one past the last slot.
    const float turn = std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f);
    return static_cast<int>(std::floor(turn / prizeSize_)) + 1;
}

void WheelManager::setClickable(bool clickable) {
    if (spinButton) spinButton->interactable = clickable;
    if (hubButton) hubButton->interactable = clickable;
}

// The hint speaks of collecting: a new action (a spin to come, a close) makes it untrue.
void WheelManager::setButton(const char* textId, void (WheelManager::*action)()) {
    if (spinHint) spinHint->setActive(false);
    for (engine::Text* label : {spinButtonText, hubLabel})
        if (label) menu::show(*label, menu::text(textId));
    for (engine::Button* button : {spinButton, hubButton}) {
        if (!button) continue;
        // Without this the earlier action would still run on a click, beside the new one.
        button->onClick.clear();
        button->onClick.subscribe(this, action);
    }
}
