/*
 * Fills the friends screen from the lists the network proxies hold and sends the player's choices
 * back through them. Showing a tab sets isFriend, builds rows from the list already held and
 * requests a fresh one, whose arrival rebuilds the rows through setRows() if that tab is still
 * current. Row events lead to proxy calls or to changes in invitedFriends. Inviting, and sharing
 * from the empty friends tab, need a table, so both go through atTableOrOpenOne(), which runs the
 * work at once or queues it.
 */
#include "social/FriendsManager.h"

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/LayoutBinding.h"
#include "engine/Node.h"
#include "menu/MenuTexts.h"
#include "menu/MyUtilities.h"
#include "menu/ShareSheet.h"
#include "server_link/NetworkManager.h"
#include "social/FriendRow.h"

#include <algorithm>

namespace QuorvexUtilities::Friends {

namespace {

using engine::layout::show;

// Looked up at each use rather than kept, and null while there is no NetworkManager, so callers
// test the result first.
ServerLink::ProxyManager* proxies() {
    return NetworkManager::Instance ? &NetworkManager::Instance->proxyManager : nullptr;
}

}  // namespace

void FriendsManager::findElements() {
    // Both awake() and onEnable() come here; without the flag, a second pass would subscribe the
    // button handlers again.
    if (found_) return;
    found_ = true;
    namespace layout = engine::layout;
    // Here and below, a field that was set beforehand keeps its value; only empty ones are looked
    // up.
    if (!rowTemplate) rowTemplate = layout::element<FriendRow>(*this, ROW_TEMPLATE, "FriendRow");
    if (!notificationIcon) notificationIcon = layout::nodeAt(*this, NOTIFICATION_ICON);
    if (!inviteFriendsButton) inviteFriendsButton = layout::nodeAt(*this, INVITE_BUTTON);
    if (!shareToast) shareToast = node().find(SHARE_TOAST);
    if (!emptyState) emptyState = layout::nodeAt(*this, EMPTY_STATE);
    if (!emptyText) emptyText = layout::element<engine::Text>(*this, EMPTY_TEXT, "Text");
    if (!openTableButton) openTableButton = layout::nodeAt(*this, OPEN_TABLE_BUTTON);
    if (toggles.empty()) {
        for (const char* name : {FRIENDS_TAB, REQUESTS_TAB})
            if (engine::Node* tab = layout::nodeAt(*this, name))
                toggles.push_back(tab->get<CustomToggle>() ? tab->get<CustomToggle>() : &tab->add<CustomToggle>());
    }
    // Position decides a tab's role: index 0 shows the friends, any later one the requests. A tab
    // without a Button cannot be clicked but stays in toggles, so it is still recoloured with the
    // others.
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        CustomToggle* tab = toggles[i];
        auto* button = tab->node().get<engine::Button>();
        if (!button) {
            layout::reportMissing(*this, tab->node().name(), "Button");
            continue;
        }
        button->onClick.subscribe(this, guard([this, tab, friendsTab = i == 0] {
            if (friendsTab) showFriends(tab);
            else showPending(tab);
        }));
    }
    layout::onButton(*this, INVITE_BUTTON, [this] { inviteFriends(); });
    layout::onButton(*this, SHARE_BUTTON, [this] { shareCode(); });
    layout::onButton(*this, OPEN_TABLE_BUTTON, [this] { openTableToShare(); });
    // The scroll buttons are optional in the layout, hence the null checks before a click is
    // bound.
    scroll_.upButton = node().find(SCROLL_UP);
    scroll_.downButton = node().find(SCROLL_DOWN);
    if (scroll_.upButton) layout::onButton(*this, SCROLL_UP, [this] { scroll_.scrollBy(-1); });
    if (scroll_.downButton) layout::onButton(*this, SCROLL_DOWN, [this] { scroll_.scrollBy(1); });
}

void FriendsManager::onEnable() {
    findElements();
    if (shareToast) shareToast->setActive(false);
    if (auto* p = proxies()) {
        // Subscribed before showFriends() below sends its request, so the answer finds a listener.
        // onDisable() drops these two, and a closed screen does not rebuild its rows; the button
        // handlers from findElements() stay.
        subscriptions_.on(p->friendsProxy.onFriendsReceived, this, &FriendsManager::friendsReceived);
        subscriptions_.on(p->friendsProxy.onPendingInvitationsReceived, this, &FriendsManager::pendingReceived);
    }
    if (rowTemplate) rowTemplate->node().setActive(false);
    // Each opening starts with nobody chosen, which is why the invite button is hidden with it.
    invitedFriends.clear();
    show(inviteFriendsButton, false);
    if (toggles.empty()) engine().log().error("FriendsManager on '" + node().path() + "' has no tabs");
    else showFriends(toggles.front());
    const auto* p = proxies();
    show(notificationIcon, p && !p->friendsProxy.invitations.empty());
}

void FriendsManager::onDisable() { subscriptions_.clear(); }

void FriendsManager::handleToggles(CustomToggle* toggle) {
    // All tabs are switched off before one is switched on, so at most one looks selected; a null
    // toggle leaves none.
    for (auto* tab : toggles) tab->manuelSwitch(false, unselectedTextColor);
    if (toggle) toggle->manuelSwitch(true, selectedTextColor);
}

// A tab shows the list the proxy holds for it at once, and the backend's fresh one when it comes.
void FriendsManager::showFriends(CustomToggle* toggle) {
    handleToggles(toggle);
    // Must change before setRows(), which reads it to choose the kind of row and the empty text,
    // and before the request, whose answer is filtered by it.
    isFriend = true;
    if (auto* p = proxies()) {
        setRows(p->friendsProxy.friends);
        p->friendsProxy.requestFriends();
    }
}

void FriendsManager::showPending(CustomToggle* toggle) {
    handleToggles(toggle);
    isFriend = false;
    if (auto* p = proxies()) {
        setRows(p->friendsProxy.invitations);
        p->friendsProxy.requestPendingInvitations();
    }
}

// Each list goes to its own tab only: the main menu asks for the requests with every profile,
// and they must not replace the friends on screen.
void FriendsManager::friendsReceived(const std::vector<FriendData>& list) {
    if (isFriend) setRows(list);
}

void FriendsManager::pendingReceived(const std::vector<FriendData>& list) {
    if (!isFriend) setRows(list);
}

void FriendsManager::clearRows() {
    // The scroll lets go of the row nodes before they are destroyed, so it is not left with
    // pointers to dead nodes.
    scroll_.setRows({}, {}, 0, 0);
    for (auto* row : rows) row->node().destroy();
    rows.clear();
}

void FriendsManager::connect(FriendRow& row) {
    row.onAcceptFriend.subscribe(this, guard([this](const std::string& id) {
        if (auto* p = proxies()) p->friendsProxy.addFriend(id);
        requestAnswered();
    }));
    row.onDeclineFriend.subscribe(this, guard([this](const std::string& id) {
        if (auto* p = proxies()) p->friendsProxy.removeFriend(id);
        requestAnswered();
    }));
    row.onPlayWithFriend.subscribe(this, guard([this](const std::string& code) {
        // The hook is read at the click, not when the row is built, so rows made before the menu
        // set joinTable use it too.
        if (joinTable) joinTable(code);
        else if (auto* p = proxies()) p->roomProxy.joinWithCode(code);
    }));
    row.onToggleFriend.subscribe(this, guard([this](const std::string& id, bool isOn) { toggleFriend(id, isOn); }));
}

// Runs after the proxy call for either answer, so the badge reflects the invitations the proxy
// holds at that moment.
void FriendsManager::requestAnswered() {
    const auto* p = proxies();
    show(notificationIcon, p && !p->friendsProxy.invitations.empty());
    onRequestAnswered.raise();
}

void FriendsManager::setRows(const std::vector<FriendData>& list) {
    engine().log().info(DATA_COUNT + std::to_string(list.size()));
    clearRows();
    // Without a template no rows can be made, but the empty state still follows the list.
    if (!rowTemplate) {
        showEmptyState(list.empty());
        return;
    }
    engine::Node& content = *rowTemplate->node().parent();
    // Rows stack downwards from the template's place.
    const engine::Vec2 first = rowTemplate->node().position;
    // The distance between the origins of neighbouring rows: a template 72 high gives 72 + 8 = 80.
    const float step = rowTemplate->node().size->y + ROW_GAP;
    std::vector<engine::Node*> nodes;
    for (const auto& person : list) {
        // The handlers are connected before the row is filled, so an event raised while filling it
        // would already be heard.
        auto* row = engine().instantiate(rowTemplate->node(), content).get<FriendRow>();
        connect(*row);
        row->setRow(person._id, person.display_name, "", person.online, isFriend);
        // A lobby code of 0 means the person sits at no table: the row then gets the invitation
        // toggle instead of a table to join.
        if (person.table_info.lobby_code != 0) row->setLobbyCode(person.table_info.lobby_code);
        else row->setInvitationToggle();
        rows.push_back(row);
        nodes.push_back(&row->node());
    }
    rowTemplate->node().setActive(false);
    showEmptyState(list.empty());
    // Counts the rows that fit between the first one and the lower edge, with y growing downwards
    // from the middle of the content. For a height of 400, a first row at -160 and a step of 80,
    // this is (200 + 160 + 40) / 80 = 5 rows, the last at 160. The half step accounts for the
    // lower half of the last row. It is 0 when the step or the height is not positive.
    const auto fit = step > 0 && content.size->y > 0 ? static_cast<std::size_t>((content.size->y / 2 - first.y + step / 2) / step) : 0;
    scroll_.setRows(std::move(nodes), first, step, fit);
}

void FriendsManager::showEmptyState(bool empty) {
    show(emptyState, empty);
    // The text and the table button lie under the empty state's node and are hidden along with it,
    // so they need no update here.
    if (!empty) return;
    if (emptyText) menu::show(*emptyText, menu::text(isFriend ? FRIENDS_EMPTY : REQUESTS_EMPTY));
    const auto* p = proxies();
    // At a table the share button below already shares its code.
    show(openTableButton, isFriend && !(p && p->roomProxy.tableInfo));
}

void FriendsManager::toggleFriend(const std::string& id, bool isOn) {
    if (isOn) {
        invitedFriends.push_back(id);
    } else if (const auto it = std::find(invitedFriends.begin(), invitedFriends.end(), id);
               it != invitedFriends.end()) {
        // Removes one entry and keeps the order of the rest; switching off an id that is not in
        // the list changes nothing. With a and b chosen, dropping a leaves b, and the invite
        // button stays.
        invitedFriends.erase(it);
    }
    show(inviteFriendsButton, !invitedFriends.empty());
}

void FriendsManager::inviteFriends() {
    // Counted only when the invitations ran at once; on the other path atTableOrOpenOne() reports
    // the opened lobby instead.
    if (atTableOrOpenOne([this] { sendInvitations(); }, "invitations"))
        AnalyticsManager::sendDesignEvent(engine().log(), DesignEventsManager::INVITEFRIENDTABLE);
}

// True when the player sits at a known table and `work` ran at once. Otherwise a private table is
// asked for and `work` waits for its announcement (the menu runs it then).
bool FriendsManager::atTableOrOpenOne(std::function<void()> work, const std::string& what) {
    auto* p = proxies();
    if (!p) {
        engine().log().error("FriendsManager: " + what + " need the NetworkManager");
        return false;
    }
    if (p->roomProxy.tableInfo) {
        work();
        return true;
    }
    // Queued before the table is requested, so the work is in place whenever the announcement
    // comes. Without the hook the table is still opened, but the work is dropped with a warning.
    if (queueAfterNewTable) queueAfterNewTable(guard(std::move(work)));
    else engine().log().warning("FriendsManager: nothing sends the " + what + " once the new table is announced");
    p->roomProxy.findRoom(false);
    AnalyticsManager::sendDesignEvent(engine().log(), DesignEventsManager::FRIENDSOPENLOBBY);
    return false;
}

void FriendsManager::sendInvitations() {
    auto* p = proxies();
    // Checked again because this may run later from the queue, when the table known at the click
    // says nothing about now.
    if (!p || !p->roomProxy.tableInfo) {
        engine().log().warning("FriendsManager: there is no table to invite friends to");
        return;
    }
    // One code serves the whole batch: each chosen friend gets a separate request with it.
    const std::string code = std::to_string(p->roomProxy.tableInfo->lobby_code);
    for (const auto& id : invitedFriends) p->friendsProxy.inviteFriend(id, code);
    invitedFriends.clear();
}

void FriendsManager::shareCode() {
    const auto* p = proxies();
    // With no table there is no code to share, so the click does nothing.
    if (!p || !p->roomProxy.tableInfo) return;
    ShareSheet sheet(engine(), shareToast);
    MyUtilities::shareCode(std::to_string(p->roomProxy.tableInfo->lobby_code), shareNote, sheet);
}

void FriendsManager::openTableToShare() {
    // One table at a time: the offer goes once it is asked for.
    if (!atTableOrOpenOne([this] { shareCode(); }, "shared codes")) show(openTableButton, false);
}

}  // namespace QuorvexUtilities::Friends
