#pragma once
// The ranking of hands; its content is the layout's.
//
// Layout, under the panel's node: Button "CloseButton".

#include "engine/Component.h"

class RulesPanel : public engine::Component {
public:
    static constexpr const char* CLOSE_BUTTON = "CloseButton";

    void hide();

protected:
    void awake() override;
};
