/*
 * Fills the profile panel for one player and carries out its buttons: friend requests, reporting
 * and muting. setProfile() stores the player's id, and the button handlers act on that stored id,
 * so they concern whichever player was shown last. Which buttons are visible follows from the
 * friends proxy's lists and the GameManager's report state, while muting goes through the video
 * conference. Any of these may be absent, and the panel still opens.
 */
#include "table/hud/ProfilePanel.h"

#include "engine/Engine.h"
#include "engine/LayoutBinding.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "localization/LocalizationText.h"
#include "menu/MenuTexts.h"
#include "server_link/BackendClient.h"
#include "server_link/NetworkManager.h"
#include "table/GameManager.h"
#include "video/VideoConferenceController.h"

#include <algorithm>
#include <cmath>

namespace {

using engine::layout::show;

using QuorvexUtilities::ServerLink::FriendData;

bool listed(const std::vector<FriendData>& people, const std::string& id) {
    return std::any_of(people.begin(), people.end(), [&](const FriendData& f) { return f._id == id; });
}

void setText(engine::Text* text, const std::string& value) {
    if (text) text->text = value;
}

// Null without a network manager; callers then treat the player as neither a friend nor an
// inviter.
QuorvexUtilities::ServerLink::FriendsProxy* friendsProxy() {
    return NetworkManager::Instance ? &NetworkManager::Instance->proxyManager.friendsProxy : nullptr;
}

// Null away from a table, and also at a table that has no conference set.
VideoConferenceController* conference() {
    return GameManager::Instance ? GameManager::Instance->references.videoConferenceController : nullptr;
}

}  // namespace

void ProfilePanel::awake() { findElements(); }

// The panel may be filled before it was ever shown, so its elements are found on first need.
void ProfilePanel::findElements() {
    if (found_) return;
    // Set before the lookups, so this body runs once: a second run would bind the buttons again,
    // and one press would then act twice. An element missing now is not searched for later.
    found_ = true;
    namespace layout = engine::layout;
    // A reference that was set beforehand is kept; only the empty ones are looked up by name.
    if (!profileImage) profileImage = layout::element<engine::RawImage>(*this, PROFILE_IMAGE, "RawImage");
    if (!nameText) nameText = layout::element<engine::Text>(*this, NAME_TEXT, "Text");
    if (!levelText) levelText = layout::element<engine::Text>(*this, LEVEL_TEXT, "Text");
    if (!balanceText) balanceText = layout::element<engine::Text>(*this, BALANCE_TEXT, "Text");
    if (!reportPanel) reportPanel = layout::nodeAt(*this, REPORT_PANEL);
    if (!reportText)
        reportText = layout::element<QuorvexUtilities::Localization::LocalizationText>(*this, REPORT_TEXT,
                                                                                      "LocalizationText");
    if (!reportButton) reportButton = layout::nodeAt(*this, REPORT_BUTTON);
    if (!cancelButton) cancelButton = layout::nodeAt(*this, CANCEL_BUTTON);
    if (!okButton) okButton = layout::nodeAt(*this, OK_BUTTON);
    if (!reportNotice) reportNotice = layout::element<engine::Text>(*this, REPORT_NOTICE, "Text");
    if (!addFriendButton) addFriendButton = layout::nodeAt(*this, ADD_FRIEND_BUTTON);
    if (!requestSubmitedButton) requestSubmitedButton = layout::nodeAt(*this, REQUEST_SUBMITED_BUTTON);
    if (!acceptFriendButton) acceptFriendButton = layout::nodeAt(*this, ACCEPT_FRIEND_BUTTON);
    // The switch is set from the conference without notice, so only the player's change mutes.
    audioToggle = layout::onToggle(*this, AUDIO_TOGGLE, [this](bool) { onToggleAudio(); });
    layout::onButton(*this, ADD_FRIEND_BUTTON, [this] { addFriend(); });
    layout::onButton(*this, ACCEPT_FRIEND_BUTTON, [this] { acceptFriend(); });
    layout::onButton(*this, SHOW_REPORT_BUTTON, [this] { showReportPanel(); });
    layout::onButton(*this, REPORT_BUTTON, [this] { report(); });
    layout::onButton(*this, CANCEL_BUTTON, [this] { hideReportPanel(); });
    layout::onButton(*this, OK_BUTTON, [this] { hideReportPanel(); });
    layout::onButton(*this, CLOSE_BUTTON, [this] { hide(); });
}

void ProfilePanel::setProfile(const std::string& playerId, const std::string& name,
                              std::shared_ptr<const engine::Texture> profileSprite, const std::string& level,
                              const std::string& balance, bool localPlayer, bool bot) {
    findElements();
    // The id and both flags must be in place before updateAddFriendButton() and the mute lookup
    // below, which read them.
    id = playerId;
    isLocalPlayer = localPlayer;
    isBot = bot;
    if (profileImage) profileImage->texture = std::move(profileSprite);
    setText(levelText, LEVEL_PREFIX + level);
    setText(nameText, name);
    setText(balanceText, balance);
    // The panel is reused, so a report area or notice left open for the previous player is closed
    // first.
    show(reportPanel, false);
    if (reportNotice) show(&reportNotice->node(), false);
    updateAddFriendButton();
    if (audioToggle) {
        const VideoConferenceController* video = conference();
        // On means muted. Without a conference the switch shows off.
        audioToggle->setIsOnWithoutNotify(video && video->getPlayerMuteState(id));
    }
    node().setActive(true);
    updateReportPanel();
}

// At most one of the add and accept buttons shows. A bot, the local player or an existing friend
// gets neither; someone whose invitation is waiting gets accept; anyone else gets add, also when
// there is no friends proxy.
void ProfilePanel::updateAddFriendButton() {
    const auto* friends = friendsProxy();
    const bool noButton = isBot || isLocalPlayer || (friends && listed(friends->friends, id));
    const bool canAccept = !noButton && friends && listed(friends->invitations, id);
    show(addFriendButton, !noButton && !canAccept);
    show(acceptFriendButton, canAccept);
    // Hidden for each newly shown player; only addFriend() brings it up.
    show(requestSubmitedButton, false);
}

// Switches the report area between its two forms: a question with report and cancel, or, once a
// report has been made, the waiting time with just OK.
void ProfilePanel::updateReportPanel() {
    const bool reported = GameManager::Instance && GameManager::Instance->hasReported();
    if (reportText) {
        // Whole minutes, rounded up: "in 0 min" would be wrong for the last seconds.
        const double left = reported ? GameManager::Instance->reportTimeLeft() : 0;
        // 61 seconds give 61 / 60 = 1.02, rounded up to 2 minutes; 0 seconds left would give 0,
        // which the lower limit lifts to 1.
        const int minutes = std::max(1, static_cast<int>(std::ceil(left / 60)));
        if (reported) reportText->switchID(REPORT_ALERT, std::to_string(minutes));
        else reportText->switchID(REPORT_QUESTION);
    }
    show(reportButton, !reported);
    // Nothing to cancel when there is nothing to confirm.
    show(cancelButton, !reported);
    show(okButton, reported);
}

void ProfilePanel::addFriend() {
    if (auto* friends = friendsProxy()) friends->addFriend(id);
    // The buttons swap at once, without waiting for the backend's answer.
    show(addFriendButton, false);
    show(requestSubmitedButton, true);
}

void ProfilePanel::acceptFriend() {
    // Accepting uses the same call as asking, with the inviter's id.
    if (auto* friends = friendsProxy()) friends->addFriend(id);
}

// The time left is counted when the area opens, not when the profile did.
void ProfilePanel::showReportPanel() {
    // Refreshed before it becomes visible, so the player does not see an outdated form.
    updateReportPanel();
    show(reportPanel, true);
}
void ProfilePanel::hideReportPanel() { show(reportPanel, false); }

// Closes the area first; the outcome arrives through one of the two callbacks and is told in the
// separate notice, which stays visible outside the closed area.
void ProfilePanel::report() {
    hideReportPanel();
    if (GameManager::Instance) {
        GameManager::Instance->report(
            id, guard([this] { tellReport(menu::text(REPORT_SENT)); }),
            guard([this](const QuorvexUtilities::ServerLink::ApiError& error) {
                tellReport(menu::text(REPORT_REFUSED, menu::isolated(error.message)));
            }));
    } else engine().log().error("ProfilePanel: a report can only be sent at a table (there is no GameManager)");
    // Reads the report state again right after the call; a change that comes with a later answer
    // is picked up when the area is next opened.
    updateReportPanel();
}

void ProfilePanel::onToggleAudio() {
    // This flips the player's mute state and is not told the switch's position. The two agree
    // because setProfile() loaded the switch from the conference.
    if (auto* video = conference()) video->ToggleMutePlayer(id);
    else engine().log().warning("ProfilePanel: there is no video conference whose sound could change");
}

void ProfilePanel::hide() { node().setActive(false); }

void ProfilePanel::tellReport(const std::string& text) {
    // A layout without the notice element drops the message.
    if (!reportNotice) return;
    menu::show(*reportNotice, text);
    show(&reportNotice->node(), true);
}
