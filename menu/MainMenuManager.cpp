#include "menu/MainMenuManager.h"

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/CustomPushManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "localization/LanguagePanel.h"
#include "localization/LocalizationManager.h"
#include "menu/EnterCodePanel.h"
#include "menu/GenderSelectionPanel.h"
#include "menu/MainMenuHUD.h"
#include "menu/MainMenuProfilePanel.h"
#include "menu/MenuMessage.h"
#include "menu/MenuTexts.h"
#include "menu/MyUtilities.h"
#include "menu/NotificationPanel.h"
#include "server_link/ConnectionHandler.h"
#include "server_link/NetworkManager.h"
#include "video/PermissionPanel.h"
#include "video/PermissionsHelper.h"

#include <algorithm>
#include <utility>

using QuorvexUtilities::Localization::LocalizationManager;
using QuorvexUtilities::ServerLink::FriendData;
using QuorvexUtilities::ServerLink::Invite;
using QuorvexUtilities::ServerLink::TableInfo;
using QuorvexUtilities::ServerLink::User;

namespace {

// all_of is true for an empty string, hence the separate test. The limit keeps the largest code,
// 999999999, within a signed 32-bit integer. "007" passes; "12a" and any ten-digit number do not.
bool isTableCode(const std::string& code) {
    return !code.empty() && code.size() <= 9 && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void MainMenuManager::awake() {
    Instance = this;
    // This only switches the button on; otherwise it keeps the state its layout gave it.
    if (logsButton && logsPanel && NetworkManager::Instance && !NetworkManager::Instance->settings.isProduction)
        logsButton->setActive(true);
}

void MainMenuManager::onEnable() {
    NetworkManager* network = NetworkManager::Instance;
    if (!network) {
        engine().log().error("MainMenuManager: there is no NetworkManager; the menu cannot reach the backend");
        return;
    }
    auto& proxies = network->proxyManager;
    subscriptions_.on(proxies.userProxy.onUserReceived, this, &MainMenuManager::onUserReceived);
    subscriptions_.on(proxies.roomProxy.onTableInfoReceived, this, &MainMenuManager::onRoomReceived);
    subscriptions_.on(proxies.userProxy.onInvitationReceived, this, &MainMenuManager::onLiveInvitation);
    subscriptions_.on(proxies.friendsProxy.onPendingInvitationsReceived, this, &MainMenuManager::onPendingFriendsReceived);
    subscriptions_.on(proxies.friendsProxy.onAddFriendRequestReceived, this, &MainMenuManager::onFriendRequestReceived);
    if (LocalizationManager::Instance)
        subscriptions_.on(LocalizationManager::Instance->onLanguageChanged, this, &MainMenuManager::languageChanged);
}

void MainMenuManager::onDisable() { subscriptions_.clear(); }

void MainMenuManager::onDestroy() {
    // Another menu may have registered itself meanwhile; its entry must stay.
    if (Instance == this) Instance = nullptr;
    // The callback set by listenForPushId captures this menu and must not outlive it.
    if (CustomPushManager* push = CustomPushManager::Instance) push->callback = nullptr;
}

void MainMenuManager::start() {
    engine().log().info("Main menu shown");  // the mark start-up measurements wait for
    NetworkManager* network = NetworkManager::Instance;
    if (!network) return;
    auto& proxies = network->proxyManager;
    if (proxies.userProxy.user) onUserReceived(*proxies.userProxy.user);
    tellTableEnded();
    // The table to resume is the one a profile answered from now on names: the profile held may
    // be older than a Leave, when the way to the table was a resume or the disconnect screen. A
    // table the player asks for meanwhile wins. Set before the request: an answer that is
    // already there is handled within it.
    resumeWithProfile_ = true;
    proxies.userProxy.requestUserProfile();
    proxies.friendsProxy.requestPendingInvitations();
    proxies.friendsProxy.requestFriends();
    listenForPushId();
    if (joinOnStart && *joinOnStart) {
        const std::string code = **joinOnStart;
        joinOnStart->reset();
        joinRoomWithCode(code);
    }
}

void MainMenuManager::findPublicRoom() {
    resumeWithProfile_ = false;
    NetworkManager::Instance->proxyManager.roomProxy.findRoom(true);
    sendDesignEvent(DesignEventsManager::JOINTABLE);
}

void MainMenuManager::findPrivateRoom() {
    resumeWithProfile_ = false;
    NetworkManager::Instance->proxyManager.roomProxy.findRoom(false);
    sendDesignEvent(DesignEventsManager::OPENPRIVATELOBBY);
}

void MainMenuManager::openEnterCodePanel() {
    hidePanels();
    if (enterCodePanel) enterCodePanel->node().setActive(true);
}

void MainMenuManager::openFriendsPanel() {
    hidePanels();
    if (friendsPanel) friendsPanel->setActive(true);
}

void MainMenuManager::openProfilePanel() {
    hidePanels();
    if (profilePanel) profilePanel->show();
}

void MainMenuManager::openGenderPanel() {
    // No hidePanels here: the chooser is opened from the profile panel, which stays up behind it.
    if (genderPanel) genderPanel->show();
}

void MainMenuManager::showLanguagePanel() {
    hidePanels();
    if (languagePanel) languagePanel->show();
}

void MainMenuManager::openWheelPanel() {
    if (wheelPanel) wheelPanel->setActive(true);
}

// Leaves the message, notification, permission and log panels alone, so moving between panels does
// not dismiss them.
void MainMenuManager::hidePanels() {
    if (friendsPanel) friendsPanel->setActive(false);
    if (enterCodePanel) enterCodePanel->hide();
    if (languagePanel) languagePanel->hide();
    if (profilePanel) profilePanel->hide();
    if (genderPanel) genderPanel->hide();
    if (wheelPanel) wheelPanel->setActive(false);
}

void MainMenuManager::showLogsPanel() {
    if (logsPanel) logsPanel->setActive(true);
}

void MainMenuManager::cameraPermissionCheck() {
    if (PermissionsHelper::HasVideoPermission()) {
        if (videoBackground) videoBackground->setActive(true);
    } else if (permissionPanel) {
        permissionPanel->show();
    }
}

void MainMenuManager::joinRoomWithCode(const std::string& code) {
    if (!isTableCode(code)) {
        showMessage(menu::text(code.empty() ? "mainmenu_code_empty" : "mainmenu_code_not_digits", code));
        return;
    }
    resumeWithProfile_ = false;
    NetworkManager::Instance->proxyManager.roomProxy.joinWithCode(code, nullptr, guard([this, code] {
        showMessage(menu::text("mainmenu_code_refused", code));
    }));
}

void MainMenuManager::reconnectToRoom() {
    auto& proxies = NetworkManager::Instance->proxyManager;
    const auto& user = proxies.userProxy.user;
    if (!user || user->TableInfo.lobby_code == 0) return;
    // Served before the backend took the Leave: that seat is gone.
    if (proxies.roomProxy.leftTable() == user->TableInfo.lobby_code) return;
    proxies.roomProxy.joinWithCode(std::to_string(user->TableInfo.lobby_code));
}

void MainMenuManager::listenForPushId() {
    CustomPushManager* push = CustomPushManager::Instance;
    if (!push) return;
    // The callback covers ids handed out from now on, the check below an id that came before this
    // menu. With only one of them, the other case would be missed.
    push->callback = guard([this](const std::string& id) { updatePushID(id); });
    if (!push->pushUserID.empty()) updatePushID(push->pushUserID);
}

void MainMenuManager::updatePushID(const std::string& id) {
    // The backend keeps an id it has unless given another: an empty one would change nothing.
    if (id.empty()) return;
    engine().log().info("Push id: " + id);
    // Only the push id, the last argument, is filled; the other profile values go empty.
    NetworkManager::Instance->proxyManager.userProxy.updateUser("", "", "", "", id);
}

void MainMenuManager::showMessage(const std::string& text) {
    if (message) message->show(text);
    else engine().log().warning(text);
}

void MainMenuManager::tellTableEnded() {
    ConnectionHandler* watcher = ConnectionHandler::Instance;
    if (!watcher || !watcher->tableEndedWhileAway) return;
    const float returned = *std::exchange(watcher->tableEndedWhileAway, std::nullopt);
    showMessage(returned > 0 ? menu::text("disconnect_table_ended", menu::isolated(MyUtilities::groupedCoins(returned)))
                             : menu::text("disconnect_table_ended_empty"));
}

void MainMenuManager::sendDesignEvent(const char* name) {
    if (AnalyticsManager::Instance && AnalyticsManager::Instance->designEvents)
        AnalyticsManager::Instance->designEvents->sendDesignEvent(name);
}

void MainMenuManager::onUserReceived(const User& user) {
    if (resumeWithProfile_) {
        resumeWithProfile_ = false;
        reconnectToRoom();
    }
    if (user.DailyReward.ready) onDailyRewardDue.raise(user.DailyReward.day);
    if (mainMenuHUD) {
        mainMenuHUD->updateInfoProfile(user.XpToNext != 0 ? user.Xp / user.XpToNext : 0, user.Level);
        mainMenuHUD->updateCoins(user.Balance);
        if (mainMenuHUD->profileImage) {
            MyUtilities::showAvatar(mainMenuHUD->profileImage, mainMenuHUD->avatars.get(), user.id, user.DisplayName,
                                    user.AvatarURL);
            startRoutine(MyUtilities::downloadImage(mainMenuHUD->profileImage, user.AvatarURL));
        }
    }
    NetworkManager::Instance->proxyManager.friendsProxy.requestPendingInvitations();
    // The backend lists them oldest first; the pop-up shows the latest, unless it was just answered.
    if (!user.Invites.empty()) {
        const Invite& latest = user.Invites.back();
        if (!notificationPanel || !notificationPanel->answered(latest.From, latest.LobbyInfo.lobby_code))
            onInvitationReceived(latest);
    }
    onRewardCountdownReceived.raise(user.RewardCountdown);
    if (mainMenuHUD && mainMenuHUD->nameText) menu::show(*mainMenuHUD->nameText, user.DisplayName);
}

void MainMenuManager::onPendingFriendsReceived(const std::vector<FriendData>& list) {
    if (mainMenuHUD) mainMenuHUD->showPendingCount(list.size());
}

// The request itself is not read: the badge is recounted from the proxy's list rather than raised
// by one, so it cannot drift from that list.
void MainMenuManager::onFriendRequestReceived(const FriendData&) { refreshPendingCount(); }

void MainMenuManager::refreshPendingCount() {
    if (mainMenuHUD) mainMenuHUD->showPendingCount(NetworkManager::Instance->proxyManager.friendsProxy.invitations.size());
}

void MainMenuManager::onRoomReceived(const TableInfo&) {
    // Never cleared in this menu: a second announcement while the scene changes must not run the
    // callbacks or load the scene again.
    if (leaving_) return;
    leaving_ = true;
    // Run before the scene is loaded, while the menu and whatever the callbacks refer to are still
    // in use.
    for (const auto& callback : createRoomCallback) callback();
    engine().loadScene(settings_.gameScene);
}

// An invitation sent now is a new one, even from the same inviter to the same table.
void MainMenuManager::onLiveInvitation(const Invite& invite) {
    if (notificationPanel) notificationPanel->forgetAnswer();
    onInvitationReceived(invite);
}

void MainMenuManager::onInvitationReceived(const Invite& invite) {
    const auto& players = invite.LobbyInfo.list_players;
    // Gives end() when the inviter is not among the table's players, so the result is tested
    // before use.
    const auto inviter = std::find_if(players.begin(), players.end(), [&](const auto& p) { return p.id == invite.From; });
    std::vector<std::string> avatars;
    // Takes every player's picture, the inviter's included.
    for (const auto& player : players) avatars.push_back(player.avatar_url);
    // An inviter who has left the table shows by id alone.
    const std::string name = inviter != players.end() ? inviter->name : invite.From;
    if (notificationPanel)
        notificationPanel->init(invite.From, name, invite.LobbyInfo.min_bet, invite.LobbyInfo.max_bet, avatars,
                                invite.LobbyInfo.lobby_code);
}

void MainMenuManager::languageChanged(const QuorvexUtilities::Localization::Language&) {
    if (const auto& user = NetworkManager::Instance->proxyManager.userProxy.user) {
        if (mainMenuHUD) mainMenuHUD->updateInfoProfile(user->XpToNext != 0 ? user->Xp / user->XpToNext : 0, user->Level);
        if (mainMenuHUD && mainMenuHUD->nameText) menu::show(*mainMenuHUD->nameText, user->DisplayName);
    }
}
