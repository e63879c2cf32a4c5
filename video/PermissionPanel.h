#pragma once
// The main menu's question about the camera: allowing shows the menu's camera background, whose
// start asks the system for the permission.
//
// Layout, under the panel's node: Buttons "AllowButton" and "CloseButton".

#include "engine/Component.h"

namespace engine {
class Node;
}

class PermissionPanel : public engine::Component {
public:
    static constexpr const char* ALLOW_BUTTON = "AllowButton";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";

    // Set with the scene: the menu's camera background.
    engine::Node* videoBackground = nullptr;

    void show();
    void hide();
    // Shows the camera background and reports the choice.
    void allow();

protected:
    void awake() override;
};
