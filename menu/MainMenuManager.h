#pragma once
// The main menu: the player's header, the menu's panels one at a time, and every way to a table
// (public, new private, a code typed in, an invitation accepted, the unfinished table of the
// profile). Whatever asked for it, the backend's table announcement opens the table scene.
//
// The rewards (rewards/) hang on onDailyRewardDue, onRewardCountdownReceived and wheelPanel; the
// friends screen queues its invitations for a table it opens in createRoomCallback.

#include "engine/Component.h"
#include "engine/Event.h"
#include "protocol/records/FriendsRecords.h"
#include "protocol/records/RoomRecords.h"
#include "protocol/records/UserRecords.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EnterCodePanel;
class GenderSelectionPanel;
class LanguagePanel;
class MainMenuHUD;
class MainMenuProfilePanel;
class MenuMessage;
class NotificationPanel;
class PermissionPanel;
namespace engine {
class Node;
}
namespace QuorvexUtilities::Localization {
class Language;
}

class MainMenuManager : public engine::Component {
public:
    struct Settings {
        std::string gameScene = "Game";
    };
    explicit MainMenuManager(Settings settings) : settings_(std::move(settings)) {}

    inline static thread_local MainMenuManager* Instance = nullptr;  // per engine thread, as LongLived's

    MainMenuHUD* mainMenuHUD = nullptr;
    EnterCodePanel* enterCodePanel = nullptr;
    MainMenuProfilePanel* profilePanel = nullptr;
    GenderSelectionPanel* genderPanel = nullptr;
    NotificationPanel* notificationPanel = nullptr;
    LanguagePanel* languagePanel = nullptr;
    MenuMessage* message = nullptr;
    PermissionPanel* permissionPanel = nullptr;  // asks to allow the camera
    engine::Node* videoBackground = nullptr;      // the live camera background
    engine::Node* wheelPanel = nullptr;  // the lucky wheel's panel: shown, it claims the wheel
    engine::Node* friendsPanel = nullptr;  // the friends screen
    engine::Node* logsPanel = nullptr;     // the log viewer
    engine::Node* logsButton = nullptr;    // shown outside production, when there is a log viewer
    std::vector<std::function<void()>> createRoomCallback;
    // A table code to join once the menu is up (the app's --join); taken by the first menu.
    std::shared_ptr<std::optional<std::string>> joinOnStart;

    // Raised with the day of a daily reward that is ready; the daily reward panel's place.
    engine::Event<int> onDailyRewardDue;
    // Raised with each profile's countdown reward; the header's reward panel's place.
    engine::Event<const QuorvexUtilities::ServerLink::RewardData&> onRewardCountdownReceived;

    // Controls.
    void findPublicRoom();
    void findPrivateRoom();
    void openEnterCodePanel();
    void openFriendsPanel();
    void openProfilePanel();
    void openGenderPanel();
    void showLanguagePanel();
    // Over the other panels; also the countdown reward's way to the wheel.
    void openWheelPanel();
    void hidePanels();
    void showLogsPanel();
    // Shows the camera background where the camera is allowed, else the panel that asks for it.
    void cameraPermissionCheck();

    // A code of one to nine digits goes to the backend; anything else, and a code the backend
    // refuses (no such table, a full one), is said in a message and the player stays here.
    void joinRoomWithCode(const std::string& code);
    void reconnectToRoom();
    void updatePushID(const std::string& id);
    void showMessage(const std::string& text);
    // Says that the table ended during a connection loss, once, with the coins that came back.
    void tellTableEnded();
    void sendDesignEvent(const char* name);

    void onUserReceived(const QuorvexUtilities::ServerLink::User& user);
    void onRoomReceived(const QuorvexUtilities::ServerLink::TableInfo& table);
    void onInvitationReceived(const QuorvexUtilities::ServerLink::Invite& invite);
    void onLiveInvitation(const QuorvexUtilities::ServerLink::Invite& invite);
    void onPendingFriendsReceived(const std::vector<QuorvexUtilities::ServerLink::FriendData>& list);
    // A request that arrives while the menu is up counts on the badge at once.
    void onFriendRequestReceived(const QuorvexUtilities::ServerLink::FriendData& request);
    // The badge counts the requests the friends proxy holds now.
    void refreshPendingCount();

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void languageChanged(const QuorvexUtilities::Localization::Language& language);
    // Sends the push id now if the push manager has one, and each time it hands one out.
    void listenForPushId();
    Settings settings_;
    engine::Subscriptions subscriptions_;
    bool leaving_ = false;
    bool resumeWithProfile_ = false;
};
