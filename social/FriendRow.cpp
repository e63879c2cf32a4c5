/*
 * Fills one row of the friends screen and turns its buttons and toggle into events that carry the
 * person's id or the table's code. setRow comes first and hides both the join button and the
 * invitation toggle; setLobbyCode or setInvitationToggle then shows one of them. The row does not
 * talk to the backend itself: its subscribers do. Each filling method first makes sure the
 * elements were looked up.
 */
#include "social/FriendRow.h"

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/LayoutBinding.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "localization/LocalizationManager.h"

namespace QuorvexUtilities::Friends {

namespace {

using engine::layout::show;

std::string onlineWord() {
    const auto* manager = Localization::LocalizationManager::Instance;
    return manager ? manager->currentLanguage.getValueById(FriendRow::ONLINE_TEXT_ID) : FriendRow::ONLINE;
}

}  // namespace

void FriendRow::findElements() {
    if (found_) return;
    // Set before the search, so the lookup and the button subscriptions happen once per row. An
    // element that was not found stays null, which is why the setters check. A clone is a new
    // FriendRow with the flag false, and so finds its own elements.
    found_ = true;
    namespace layout = engine::layout;
    avatarIcon = layout::element<engine::RawImage>(*this, AVATAR_ICON, "RawImage");
    displayNameText = layout::element<engine::Text>(*this, DISPLAY_NAME_TEXT, "Text");
    onlineIcon = layout::nodeAt(*this, ONLINE_ICON);
    statusText = layout::element<engine::Text>(*this, STATUS_TEXT, "Text");
    pendingPanel = layout::nodeAt(*this, PENDING_PANEL);
    friendsPanel = layout::nodeAt(*this, FRIENDS_PANEL);
    joinButton = layout::nodeAt(*this, JOIN_BUTTON);
    layout::onButton(*this, JOIN_BUTTON, [this] { playWithFriend(); });
    layout::onButton(*this, ACCEPT_BUTTON, [this] { acceptFriend(); });
    layout::onButton(*this, DECLINE_BUTTON, [this] { declineFriend(); });
    inviteToggle = layout::onToggle(*this, INVITE_TOGGLE, [this](bool isOn) { onToggle(isOn); });
}

void FriendRow::setRow(const std::string& userId, const std::string& displayName, const std::string& lastOnline,
                       bool isOnline, bool isFriend) {
    findElements();
    id = userId;
    if (displayNameText) displayNameText->text = displayName;
    if (statusText) statusText->text = isOnline ? onlineWord() : lastOnline;
    show(onlineIcon, isOnline);
    show(pendingPanel, !isFriend);
    show(friendsPanel, isFriend);
    // Both choices start hidden, so a call to setLobbyCode or setInvitationToggle made before
    // setRow would be undone here.
    show(joinButton, false);
    show(inviteToggle ? &inviteToggle->node() : nullptr, false);
    // The row is copied from a hidden template, so it is switched on once its contents are set.
    node().setActive(true);
}

void FriendRow::setLobbyCode(std::int32_t code) {
    findElements();
    lobbyCode = code;
    show(joinButton, true);
    show(inviteToggle ? &inviteToggle->node() : nullptr, false);
}

void FriendRow::setInvitationToggle() {
    findElements();
    show(inviteToggle ? &inviteToggle->node() : nullptr, true);
    show(joinButton, false);
}

void FriendRow::setAvatarSprite(std::shared_ptr<const engine::Texture> sprite) {
    findElements();
    if (avatarIcon) avatarIcon->texture = std::move(sprite);
}

void FriendRow::playWithFriend() {
    // The code is sent as plain decimal text: 4711 becomes "4711".
    onPlayWithFriend.raise(std::to_string(lobbyCode));
    AnalyticsManager::sendDesignEvent(engine().log(), DesignEventsManager::FRIENDJOINTABLE);
}

void FriendRow::acceptFriend() {
    // Subscribers hear the id first, then the row is hidden without waiting for the backend. It is
    // not destroyed here.
    onAcceptFriend.raise(id);
    node().setActive(false);
}

void FriendRow::declineFriend() {
    onDeclineFriend.raise(id);
    node().setActive(false);
}

void FriendRow::onToggle(bool isOn) { onToggleFriend.raise(id, isOn); }

}  // namespace QuorvexUtilities::Friends
