#pragma once
// Turns the lucky wheel so that it comes to rest on the prize the backend drew. Speeds are
// degrees per frame, so a spin lasts the same number of frames on every device: the speed falls
// in proportion to the angle left, and once below one degree per frame it stays, until the
// prize's slot is under the pointer.
//
// Slot i (counted from 1) is under the pointer while the wheel has turned between (i - 1) and i
// slot angles beyond whole turns; the layout places the slots so.

#include "engine/Component.h"
#include "protocol/records/UserRecords.h"
#include "rewards/WheelDataFile.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Button;
class Node;
class Text;
}  // namespace engine
class Prize;

class WheelManager : public engine::Component {
public:
    using WheelReward = QuorvexUtilities::ServerLink::WheelReward;

    WheelDataFile wheelDataFile;
    engine::Node* wheelPanel = nullptr;
    engine::Node* wheel = nullptr;
    engine::Button* spinButton = nullptr;
    engine::Text* spinButtonText = nullptr;
    // The hub at the disc's centre is the button's twin: same label, same action, same state.
    engine::Button* hubButton = nullptr;
    engine::Text* hubLabel = nullptr;
    engine::Node* spinHint = nullptr;  // shown once the wheel has stopped: the hub collects
    std::vector<Prize*> prizes;  // slot 1 first
    engine::AudioSource* effectPlayer = nullptr;
    std::string spinningLoop;
    std::string victory;
    std::string icon;
    std::function<void(Prize&)> earnCallback;
    bool isSpinning = false;

    // The slot (from 1) of the first reward with `key` among those the slots show; 0 when none.
    [[nodiscard]] int slotOf(const std::vector<WheelReward>& rewards, int key) const;
    // False, changing nothing, when `earned` is on no slot or the list is shorter than the wheel.
    bool init(const std::vector<WheelReward>& rewards, const WheelReward& earned, const std::string& iconSprite,
              std::function<void(Prize&)> winCallback);
    void setData();
    void resetWheel();
    void spin();
    void exit();
    void animate();
    void checkWin();
    // Still and not clickable, until a claim's answer comes.
    void hold();
    // The button closes the panel, for when the wheel cannot turn.
    void offerClose();

    [[nodiscard]] int winningNumber() const { return winningNumber_; }
    [[nodiscard]] float winningAngle() const { return winningAngle_; }
    [[nodiscard]] float currentLocation() const { return currentLocation_; }
    [[nodiscard]] float prizeSize() const { return prizeSize_; }
    [[nodiscard]] bool rewarded() const { return rewarded_; }
    // The slot (from 1) under the pointer when the wheel has turned `degrees`.
    [[nodiscard]] int slotUnderPointer(float degrees) const;

protected:
    void update(float deltaTime) override;

private:
    void setButton(const char* textId, void (WheelManager::*action)());
    void setClickable(bool clickable);
    float baseSpeed_ = 0;
    int fullSpinsAmount_ = 0;
    float speed_ = 0;
    int winningNumber_ = 0;
    float currentLocation_ = 0;
    float prizeSize_ = 0;
    float winningAngle_ = 0;
    bool rewarded_ = false;
};
