#pragma once
// A player's profile at the table, opened by a tap on the player's seat: picture, name, level
// line and coins; a friend request, or the answer to one this player sent; the player's sound in
// the video conference; and a report, at most one per cool-down of the table.
//
// Layout, under the panel's node: RawImage "ProfileImage"; Texts "NameText", "LevelText",
// "BalanceText", "ReportNotice" (what became of the report); Toggle "AudioToggle"; Buttons
// "AddFriendButton", "AcceptFriendButton", "ShowReportButton", "CloseButton"; the node
// "RequestSubmitedButton"; and the node "ReportPanel" (a modal over the window) with the Text
// "ReportText" (its LocalizationText chooses the words) and the Buttons "ReportButton" and
// "CancelButton", or during the cool-down "OkButton" alone.

#include "engine/Component.h"
#include "table/ProfilePanelView.h"

#include <string>

namespace engine {
class Node;
class RawImage;
class Text;
class Toggle;
}  // namespace engine
namespace QuorvexUtilities::Localization {
class LocalizationText;
}

class ProfilePanel : public engine::Component, public ProfilePanelView {
public:
    static constexpr const char* PROFILE_IMAGE = "ProfileImage";
    static constexpr const char* NAME_TEXT = "NameText";
    static constexpr const char* LEVEL_TEXT = "LevelText";
    static constexpr const char* BALANCE_TEXT = "BalanceText";
    static constexpr const char* AUDIO_TOGGLE = "AudioToggle";
    static constexpr const char* ADD_FRIEND_BUTTON = "AddFriendButton";
    static constexpr const char* ACCEPT_FRIEND_BUTTON = "AcceptFriendButton";
    static constexpr const char* REQUEST_SUBMITED_BUTTON = "RequestSubmitedButton";  // spelling kept: the name other code and tools know it by
    static constexpr const char* SHOW_REPORT_BUTTON = "ShowReportButton";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";
    static constexpr const char* REPORT_PANEL = "ReportPanel";
    static constexpr const char* REPORT_TEXT = "ReportPanel/ReportText";
    static constexpr const char* REPORT_BUTTON = "ReportPanel/ReportButton";
    static constexpr const char* CANCEL_BUTTON = "ReportPanel/CancelButton";
    static constexpr const char* OK_BUTTON = "ReportPanel/OkButton";
    static constexpr const char* REPORT_NOTICE = "ReportNotice";
    static constexpr const char* REPORT_SENT = "report_sent";
    static constexpr const char* REPORT_REFUSED = "report_refused";
    static constexpr const char* REPORT_QUESTION = "report_question";
    static constexpr const char* REPORT_ALERT = "report_alert";
    static constexpr const char* LEVEL_PREFIX = "Level: ";

    // The player shown.
    std::string id;
    bool isBot = false;
    bool isLocalPlayer = false;

    // Found under the panel when not set.
    engine::RawImage* profileImage = nullptr;
    engine::Text* nameText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* balanceText = nullptr;
    engine::Toggle* audioToggle = nullptr;
    engine::Node* reportPanel = nullptr;
    QuorvexUtilities::Localization::LocalizationText* reportText = nullptr;
    engine::Node* reportButton = nullptr;
    engine::Node* cancelButton = nullptr;
    engine::Node* okButton = nullptr;
    engine::Text* reportNotice = nullptr;
    engine::Node* addFriendButton = nullptr;
    engine::Node* requestSubmitedButton = nullptr;
    engine::Node* acceptFriendButton = nullptr;

    void setProfile(const std::string& id, const std::string& name, std::shared_ptr<const engine::Texture> profileSprite,
                    const std::string& level, const std::string& balance, bool isLocalPlayer, bool isBot) override;
    void updateAddFriendButton();
    void updateReportPanel();

    void addFriend();
    void acceptFriend();
    void showReportPanel();
    void hideReportPanel();
    void report();
    void onToggleAudio();
    void hide();

protected:
    void awake() override;

private:
    void findElements();
    void tellReport(const std::string& text);
    bool found_ = false;
};
