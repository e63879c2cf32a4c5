#include "TableRoundDriver.h"

#include "engine/Ui.h"

namespace e2e {

bool TableRoundDriver::press(const std::string& path) {
    engine::Node* node = game_.find(path);
    if (!node || !node->activeInHierarchy()) return false;
    auto* button = node->get<engine::Button>();
    if (!button || !button->click()) return false;
    ++presses_;
    last_ = path;
    return true;
}

bool TableRoundDriver::act() {
    // A slider that is open waits for its confirmation; otherwise the first shown choice wins.
    for (const char* path : {"Game/Controls/BetSlider/ConfirmButton", "Game/Controls/OfferSlider/ConfirmButton",
                             "Game/Controls/CounterOfferSlider/ConfirmButton", "Game/Controls/BetButton",
                             "Game/Controls/ChallengeButton", "Game/Controls/DeclineOfferButton",
                             "Game/Controls/WithdrawButton"})
        if (press(path)) return true;
    return false;
}

}  // namespace e2e
