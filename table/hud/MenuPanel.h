#pragma once
// The in-game menu: the sound switch, the switch that shows whether the table is private,
// sharing the table's code, the hand ranking and leaving the table.
//
// The table offers no "New table": the player opens one from the main menu after leaving. A
// layout's "NewRoomButton" is hidden.
//
// Layout, under the panel's node: Toggles "SoundToggle" and "PrivateToggle"; Buttons
// "ShareButton", "HandRankButton", "ExitButton", "CloseButton"; and, if the
// panel has one, the node "ShareToast", shown once the code has been shared (hidden again each
// time the panel opens).

#include "engine/Component.h"

#include <string>

namespace engine {
class Node;
class Toggle;
}  // namespace engine
class GameHUD;

class MenuPanel : public engine::Component {
public:
    // The switches; their first position is the layout's.
    engine::Toggle* soundToggle = nullptr;
    engine::Toggle* privateToggle = nullptr;
    engine::Node* shareToast = nullptr;
    // The display that opened this menu (GameHUD sets itself here).
    GameHUD* gameHUD = nullptr;
    // Setting: the product's note at the end of the share text.
    std::string shareNote;

    static constexpr const char* SOUND_TOGGLE = "SoundToggle";
    static constexpr const char* PRIVATE_TOGGLE = "PrivateToggle";
    static constexpr const char* SHARE_BUTTON = "ShareButton";
    static constexpr const char* NEW_ROOM_BUTTON = "NewRoomButton";
    static constexpr const char* HAND_RANK_BUTTON = "HandRankButton";
    static constexpr const char* EXIT_BUTTON = "ExitButton";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";
    static constexpr const char* SHARE_TOAST = "ShareToast";

    // Turns the table's sound effects on or off, and stores the choice.
    void onSoundToggle(bool isOn);
    // The switch shows the table's privacy, which the backend fixes when the table opens: a
    // flip is put back.
    void onPublicToggle(bool isOn);
    // Shares the current table's code.
    void shareCode();
    // Bound to nothing: the table offers no new table (see above).
    void newRoom();
    void handRank();
    void exit();
    void hide();

protected:
    void awake() override;
    void onEnable() override;

private:
    [[nodiscard]] GameHUD* hud() const;
    [[nodiscard]] static bool tableIsPrivate();
    void showPrivacy();
};
