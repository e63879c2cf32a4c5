#pragma once
// The friends screen: the player's friends or the requests that wait for an answer, one row per
// person in the backend's order; accepting and declining; joining a friend's table; choosing
// friends and inviting them to the player's table (opening a private table first when there is
// none); and sharing the table's code. The table's heads-up display and the main menu open the
// same screen.
//
// An empty list says so ("EmptyState/Text"); an empty friends tab offers, while the player sits
// at no table, to open a private table and share its code ("EmptyState/OpenTableButton").
//
// Layout, under the screen's node: the tabs "FriendsTab" and "RequestsTab" (CustomToggle.h), the node "RequestsTab/NotificationIcon", the hidden row template "List/RowTemplate"
// (a FriendRow), Buttons "InviteButton" and "ShareButton", the node "EmptyState" with the Text
// "EmptyState/Text" and the Button "EmptyState/OpenTableButton", and, if the screen has them, the node
// "ShareToast" and the Buttons "ScrollUpButton" and "ScrollDownButton" for a list longer than
// "List".

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ListScroll.h"
#include "engine/Ui.h"
#include "menu/CustomToggle.h"
#include "protocol/records/FriendsRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace QuorvexUtilities::Friends {

class FriendRow;

class FriendsManager : public engine::Component {
public:
    using FriendData = QuorvexUtilities::ServerLink::FriendData;

    static constexpr const char* FRIENDS_TAB = "FriendsTab";
    static constexpr const char* REQUESTS_TAB = "RequestsTab";
    static constexpr const char* NOTIFICATION_ICON = "RequestsTab/NotificationIcon";
    static constexpr const char* ROW_TEMPLATE = "List/RowTemplate";
    static constexpr const char* INVITE_BUTTON = "InviteButton";
    static constexpr const char* SHARE_BUTTON = "ShareButton";
    static constexpr const char* SHARE_TOAST = "ShareToast";
    static constexpr const char* SCROLL_UP = "ScrollUpButton";
    static constexpr const char* SCROLL_DOWN = "ScrollDownButton";
    static constexpr const char* EMPTY_STATE = "EmptyState";
    static constexpr const char* EMPTY_TEXT = "EmptyState/Text";
    static constexpr const char* OPEN_TABLE_BUTTON = "EmptyState/OpenTableButton";
    static constexpr const char* FRIENDS_EMPTY = "friends_empty";
    static constexpr const char* REQUESTS_EMPTY = "friends_requests_empty";
    static constexpr const char* DATA_COUNT = "Data count:";
    static constexpr float ROW_GAP = 8;  // between two rows, below the template's height

    // Found under the screen when not set. The first tab is the friends tab.
    FriendRow* rowTemplate = nullptr;
    engine::Node* notificationIcon = nullptr;
    std::vector<CustomToggle*> toggles;
    engine::Node* inviteFriendsButton = nullptr;
    engine::Node* shareToast = nullptr;
    engine::Node* emptyState = nullptr;
    engine::Text* emptyText = nullptr;
    engine::Node* openTableButton = nullptr;
    engine::Color selectedTextColor{1.0f, 0.835f, 0.29f, 1};
    engine::Color unselectedTextColor{1, 1, 1, 0.6f};
    // Setting: the product's note at the end of the share text.
    std::string shareNote;
    // Set by the main menu: runs the given work once the private table that invite asks for is
    // announced. Without it, invitations that need a new table are not sent.
    std::function<void(std::function<void()>)> queueAfterNewTable;
    // Set by the main menu: joins a friend's table and tells the player when the backend refuses
    // (the friend has left, the table is full). Without it the join goes out unwatched.
    std::function<void(const std::string& code)> joinTable;

    // Raised after a request was accepted or declined here: fewer requests wait.
    engine::Event<> onRequestAnswered;

    std::vector<FriendRow*> rows;
    bool isFriend = true;
    std::vector<std::string> invitedFriends;  // in the order chosen

    void showFriends(CustomToggle* toggle);
    void showPending(CustomToggle* toggle);
    void clearRows();
    void toggleFriend(const std::string& id, bool isOn);
    void inviteFriends();
    void sendInvitations();
    void shareCode();
    // From the empty friends tab: a private table, whose code is shared once it is announced.
    void openTableToShare();
    void handleToggles(CustomToggle* toggle);

protected:
    void awake() override { findElements(); }
    void onEnable() override;
    void onDisable() override;

private:
    void findElements();
    void setRows(const std::vector<FriendData>& list);
    void friendsReceived(const std::vector<FriendData>& list);
    void pendingReceived(const std::vector<FriendData>& list);
    void connect(FriendRow& row);
    // The tab's badge and whoever counts requests hear that one fewer waits.
    void requestAnswered();
    void showEmptyState(bool empty);
    bool atTableOrOpenOne(std::function<void()> work, const std::string& what);
    bool found_ = false;
    engine::ListScroll scroll_;
    engine::Subscriptions subscriptions_;
};

}  // namespace QuorvexUtilities::Friends
