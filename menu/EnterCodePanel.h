#pragma once
// Takes a private table's code and hands it to the main menu, which joins that table.
//
// Layout, under the panel's node: an InputField "Input", Buttons "JoinButton" and "CloseButton".

#include "engine/Component.h"

namespace engine {
class InputField;
}

class EnterCodePanel : public engine::Component {
public:
    static constexpr const char* INPUT = "Input";
    static constexpr const char* JOIN_BUTTON = "JoinButton";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";

    engine::InputField* input = nullptr;

    void join();
    void hide();

protected:
    void awake() override;
    void onEnable() override;
};
