#pragma once
// The lucky wheel's screen: shown, it asks the backend for the wheel's prizes, claims the wheel
// at once, spins it to the prize the backend drew and then shows the coins won with the friends'
// bonus. Closed before the wheel stopped, the coins are the player's all the same. A refusal, an
// answer that names a prize the wheel does not show, or no answer within `answerTimeout` seconds
// is said in a message, and the button then closes the panel.

#include "engine/Component.h"
#include "protocol/records/UserRecords.h"

#include <functional>
#include <string>

namespace engine {
class Text;
}
namespace QuorvexUtilities::ServerLink {
class ApiError;
}
class Prize;
class WheelManager;

class WheelPanel : public engine::Component {
public:
    QuorvexUtilities::ServerLink::WheelRewardResponse response;
    QuorvexUtilities::ServerLink::WheelClaimResponse claimResponse;
    engine::Text* friendsBonusText = nullptr;
    engine::Text* wheelBonusText = nullptr;
    engine::Text* resultBonusText = nullptr;
    std::string icon;
    WheelManager* wheelManager = nullptr;
    double answerTimeout = 20;  // seconds of engine time

    void show();
    void hide();
    void setupWheel(const QuorvexUtilities::ServerLink::WheelRewardResponse& prizes);
    void startAnimation(const QuorvexUtilities::ServerLink::WheelClaimResponse& claim);
    void earnCallback(Prize& prize);

    enum class Step { Asking, Claiming, Spinning, Won, Failed };
    [[nodiscard]] Step step() const { return step_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    // What a refusal of `request` does while the panel is at `during`.
    std::function<void(const QuorvexUtilities::ServerLink::ApiError&)> refusal(Step during, const char* request);
    void fail(const std::string& why, const std::string& textId, const std::string& argument = "");
    void setBonusTexts(const std::string& friends, const std::string& wheel, const std::string& result);
    engine::Routine awaitAnswers();
    Step step_ = Step::Asking;
    bool subscribed_ = false;
};
