#pragma once
// The leave-table confirmation: leaving tells the backend and goes straight back to the main
// menu, without waiting for an answer.
//
// Layout, under the panel's node: Buttons "LeaveButton" and "CloseButton".

#include "engine/Component.h"

#include <string>

class ExitPanel : public engine::Component {
public:
    // Setting: the main menu's scene.
    std::string mainMenuScene = "MainMenu";

    static constexpr const char* LEAVE_BUTTON = "LeaveButton";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";

    void hide();
    void exit();

protected:
    void awake() override;
};
