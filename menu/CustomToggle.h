#pragma once
// A button that looks like a switch: a label whose colour says whether it is chosen, and a check
// mark shown while it is on. Whoever groups several (the friends screen's tabs) switches them.
//
// Layout, on its node: a Button; under it, a Text "Label" and the node "CheckMark".

#include "engine/Component.h"
#include "engine/Ui.h"

namespace QuorvexUtilities {

class CustomToggle : public engine::Component {
public:
    static constexpr const char* LABEL = "Label";
    static constexpr const char* CHECK_MARK = "CheckMark";

    // Found on and under its node when not set.
    engine::Button* button = nullptr;
    engine::Text* text = nullptr;
    engine::Node* checkMark = nullptr;
    bool isOn = false;

    // Stores the state, colours the label and shows the check mark exactly while on.
    void manuelSwitch(bool on, const engine::Color& color);
    // A press of its button; false when it cannot be pressed.
    bool click();

protected:
    void awake() override { findElements(); }

private:
    void findElements();
    bool found_ = false;
};

}  // namespace QuorvexUtilities
