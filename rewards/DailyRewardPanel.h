#pragma once
// The daily reward's pop-up: one row per day of the series, the day the backend reached
// selected and the last day marked as the jackpot. The backend grants the coins; this only
// shows the day.

#include "engine/Component.h"

#include <vector>

namespace engine {
class Node;
class Text;
}  // namespace engine

class DailyRewardRow : public engine::Component {
public:
    engine::Node* selectedBackground = nullptr;
    engine::Node* jackpotBackground = nullptr;
    engine::Text* title = nullptr;
    engine::Text* amount = nullptr;  // the day's coins, fixed in the layout

    void select();
    void setJackpot();
};

class DailyRewardPanel : public engine::Component {
public:
    std::vector<DailyRewardRow*> rows;  // day order; the last is the jackpot day

    // `selected`: the day, from 1. A day outside the series shows the rows without a selection.
    void show(int selected);
    void hide();
};
