#pragma once
// One person of the friends screen: a friend (join the friend's table, or choose the friend for
// an invitation) or a request that waits for the player's answer (accept, decline). Rows are
// copies of a hidden template; each finds its own elements by name.
//
// Layout, under the row's node: RawImage "AvatarIcon"; Texts "DisplayNameText", "StatusText";
// the node "OnlineIcon"; the node "PendingPanel" with the Buttons "AcceptButton" and
// "DeclineButton"; the node "FriendsPanel" with the Button "JoinButton" and the Toggle
// "InviteToggle".

#include "engine/Component.h"
#include "engine/Event.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Node;
class RawImage;
class Text;
class Toggle;
struct Texture;
}  // namespace engine

namespace QuorvexUtilities::Friends {

class FriendRow : public engine::Component {
public:
    static constexpr const char* AVATAR_ICON = "AvatarIcon";
    static constexpr const char* DISPLAY_NAME_TEXT = "DisplayNameText";
    static constexpr const char* ONLINE_ICON = "OnlineIcon";
    static constexpr const char* STATUS_TEXT = "StatusText";
    static constexpr const char* PENDING_PANEL = "PendingPanel";
    static constexpr const char* ACCEPT_BUTTON = "PendingPanel/AcceptButton";
    static constexpr const char* DECLINE_BUTTON = "PendingPanel/DeclineButton";
    static constexpr const char* FRIENDS_PANEL = "FriendsPanel";
    static constexpr const char* JOIN_BUTTON = "FriendsPanel/JoinButton";
    static constexpr const char* INVITE_TOGGLE = "FriendsPanel/InviteToggle";
    // The status word of an online person: this text id, or the word itself without a language.
    static constexpr const char* ONLINE_TEXT_ID = "friends_online";
    static constexpr const char* ONLINE = "Online";

    engine::RawImage* avatarIcon = nullptr;
    engine::Text* displayNameText = nullptr;
    engine::Node* onlineIcon = nullptr;
    engine::Text* statusText = nullptr;
    engine::Node* pendingPanel = nullptr;
    engine::Node* friendsPanel = nullptr;
    engine::Node* joinButton = nullptr;
    engine::Toggle* inviteToggle = nullptr;

    engine::Event<const std::string&> onPlayWithFriend;  // the table's code
    engine::Event<const std::string&> onAcceptFriend;    // the person's user id
    engine::Event<const std::string&> onDeclineFriend;
    engine::Event<const std::string&, bool> onToggleFriend;

    std::string id;
    std::int32_t lobbyCode = 0;

    void setRow(const std::string& userId, const std::string& displayName, const std::string& lastOnline,
                bool isOnline, bool isFriend);
    void setLobbyCode(std::int32_t code);
    void setInvitationToggle();
    void setAvatarSprite(std::shared_ptr<const engine::Texture> sprite);

    void playWithFriend();
    void acceptFriend();
    void declineFriend();
    void onToggle(bool isOn);

    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override { return std::make_unique<FriendRow>(); }

protected:
    void awake() override { findElements(); }

private:
    // A copy is filled before it is first shown, so its elements are found on first need.
    void findElements();
    bool found_ = false;
};

}  // namespace QuorvexUtilities::Friends
