#pragma once
// The gender chooser: two exclusive switches, saved to the backend on demand.
//
// Layout, under the panel's node: Toggles "FemaleToggle" and "MaleToggle", Buttons "SaveButton"
// and "CloseButton".

#include "engine/Component.h"

namespace engine {
class Toggle;
}

class GenderSelectionPanel : public engine::Component {
public:
    static constexpr const char* FEMALE_TOGGLE = "FemaleToggle";
    static constexpr const char* MALE_TOGGLE = "MaleToggle";
    static constexpr const char* SAVE_BUTTON = "SaveButton";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";

    engine::Toggle* femaleToggle = nullptr;
    engine::Toggle* maleToggle = nullptr;

    void show();
    void save();
    void hide();

protected:
    void awake() override;

private:
    void bind();
    // The toggle group: switching one on switches the other off.
    void exclusive(engine::Toggle& on, engine::Toggle& other);
    bool bound_ = false;
};
