#pragma once
// The table's heads-up display: its buttons open one panel at a time (the in-game menu, the hand
// ranking, the friends panel, the media settings), the leave-table confirmation stays apart,
// and it carries the icon shown while the video conference restarts.
//
// Layout, under the display's node: Buttons "MenuButton", "SettingsButton", "FriendsButton",
// "AddBotButton", and the node "CallDisconnectIcon".

#include "engine/Component.h"

namespace engine {
class Node;
}
class ExitPanel;
class MenuPanel;
class RulesPanel;

class GameHUD : public engine::Component {
public:
    // Set with the scene. The profile, friends and settings panels are nodes the display shows
    // and hides; their screens (ProfilePanel, the friends screen of social/) sit on them.
    engine::Node* profilePanel = nullptr;
    RulesPanel* rulesPanel = nullptr;
    MenuPanel* menuPanel = nullptr;
    engine::Node* friendsPanel = nullptr;
    engine::Node* settingsPanel = nullptr;
    ExitPanel* exitPanel = nullptr;
    // Found under the display when not set.
    engine::Node* callDisconnectIcon = nullptr;

    static constexpr const char* MENU_BUTTON = "MenuButton";
    static constexpr const char* SETTINGS_BUTTON = "SettingsButton";
    static constexpr const char* FRIENDS_BUTTON = "FriendsButton";
    static constexpr const char* ADD_BOT_BUTTON = "AddBotButton";
    static constexpr const char* CALL_DISCONNECT_ICON = "CallDisconnectIcon";

    void showSettingsPanel();
    void showRules();
    void showMenuPanel();
    void showFriendsPanel();
    void showExitPanel();
    // Hides the profile, rules, menu, friends and settings panels; the exit panel stays as it is.
    void hidePanels();
    // Asks the table for one more seat, taken by a bot.
    void addBot();

protected:
    void awake() override;

private:
    void show(engine::Node* panel, const char* what);
};
