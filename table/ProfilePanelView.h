#pragma once
// What a seat asks of the table's profile panel when it is tapped. The panel (friends, reports,
// mute) implements it; the heads-up display hands it to the table controller.

#include "engine/Ui.h"

#include <memory>
#include <string>

class ProfilePanelView {
public:
    virtual ~ProfilePanelView() = default;
    // Fills and shows the panel. `profileSprite` is the picture the seat shows now (none: the
    // default picture); `level` and `balance` are display texts.
    virtual void setProfile(const std::string& id, const std::string& name,
                            std::shared_ptr<const engine::Texture> profileSprite, const std::string& level,
                            const std::string& balance, bool isLocalPlayer, bool isBot) = 0;
};
