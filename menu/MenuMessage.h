#pragma once
// A short message over the menu (a refused code, an invitation that came too late) with an OK
// button that closes it.
//
// Layout, under the message's node: a Text "Text" and a Button "OkButton".

#include "engine/Component.h"

#include <string>

class MenuMessage : public engine::Component {
public:
    static constexpr const char* TEXT = "Text";
    static constexpr const char* OK_BUTTON = "OkButton";

    void show(const std::string& message);
    void hide();
    [[nodiscard]] const std::string& shown() const { return shown_; }

protected:
    void awake() override;

private:
    std::string shown_;
};
