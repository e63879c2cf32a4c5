#pragma once
// The countdown reward in the menu's header: the time left to the next free coins, counted
// down here once a second of engine time from the backend's record, then the claim button, or
// after the last step of the series the lucky wheel's button. A record from the backend (each
// profile, and "countdown-finish") replaces the count.

#include "engine/Component.h"
#include "engine/Event.h"
#include "protocol/records/UserRecords.h"

#include <vector>

namespace engine {
class Button;
class Node;
class Text;
}  // namespace engine

class RewardPanel : public engine::Component {
public:
    static constexpr int WHEEL_STATE = 5;   // series steps done when the wheel is due
    static constexpr int WHEEL_STATUS = 2;

    engine::Text* counterText = nullptr;
    engine::Text* rewardAmount = nullptr;
    engine::Node* counterPanel = nullptr;
    engine::Node* wheelIcon = nullptr;
    engine::Node* claimButton = nullptr;
    engine::Button* wheelButton = nullptr;
    QuorvexUtilities::ServerLink::RewardData rewardData;
    engine::Node* coinIcon = nullptr;          // beside the amount; the wheel's button takes its place
    std::vector<engine::Node*> marks;          // the series' progress marks, in order: each shown once done

    void setInfo(const QuorvexUtilities::ServerLink::RewardData& record);
    // One tick of the countdown, and the panel shown for what is due.
    void updateInfo();
    void setCurrentReward();
    void claimReward();
    void showLuckyWheel();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine ticking();
    void restartTicking();
    RoutineId ticker_ = 0;
    bool hasRecord_ = false;
    engine::Subscriptions subscriptions_;
};
