#pragma once
// The friends screen's container: shown by whoever opens the screen (the table's heads-up
// display, the main menu), hidden by its close button or by the display with its other panels.
//
// Layout, under the panel's node: the Button "CloseButton".

#include "engine/Component.h"

#include <string>

namespace engine {
class Node;
}

namespace QuorvexUtilities::Friends {

class FriendsPanel : public engine::Component {
public:
    static constexpr const char* CLOSE_BUTTON = "CloseButton";

    void show();
    void hide();

protected:
    void awake() override;
};

class FriendsManager;

// Puts the friends screen on `panel` (a node laid out as FriendsPanel.h and FriendsManager.h
// say): its container, its logic, its tabs and the row template's row. Throws std::out_of_range
// naming the first of these the layout lacks.
FriendsManager& addFriendsScreen(engine::Node& panel, const std::string& shareNote);

}  // namespace QuorvexUtilities::Friends
