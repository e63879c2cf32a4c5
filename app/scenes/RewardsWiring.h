#pragma once
// Binds the rewards (the header's countdown reward, the daily reward's pop-up and the lucky
// wheel) to the main menu's layout and to the menu's reward seams. Throws std::out_of_range
// naming the first element the layout lacks.

#include "app/settings/Settings.h"

class MainMenuManager;
namespace engine {
class Node;
}

namespace app {

void wireRewards(engine::Node& menuRoot, MainMenuManager& menu, const Settings& settings);

}  // namespace app
