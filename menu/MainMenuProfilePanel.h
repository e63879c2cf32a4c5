#pragma once
// The player's own profile in the menu: picture, name, coins, level, id and gender; from here
// the gender chooser, the language choice and, until the device is signed in there, linking the
// account to the social network.
//
// Layout, under the panel's node: Buttons "GenderButton", "LanguageButton", "CloseButton" and
// "ConnectToFacebookButton".

#include "engine/Component.h"
#include "engine/Event.h"
#include "protocol/records/UserRecords.h"

#include <memory>
#include <string>

namespace engine {
class AvatarPainter;
class Image;
class Node;
class RawImage;
class Text;
}  // namespace engine

class MainMenuProfilePanel : public engine::Component {
public:
    static constexpr const char* GENDER_BUTTON = "GenderButton";
    static constexpr const char* LANGUAGE_BUTTON = "LanguageButton";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";
    static constexpr const char* CONNECT_BUTTON = "ConnectToFacebookButton";

    engine::RawImage* avatarPicture = nullptr;
    std::shared_ptr<const engine::AvatarPainter> avatars;  // the picture of a player without one
    engine::Text* nameText = nullptr;
    engine::Text* balanceText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Image* genderIcon = nullptr;
    std::string female, male;  // the two gender symbols (asset paths)
    engine::Text* genderText = nullptr;
    engine::Node* connectToFacebookButton = nullptr;
    engine::Text* idText = nullptr;

    void show();
    void hide();
    void updateUserInfo(const QuorvexUtilities::ServerLink::User& user);

    void openGenderPanel();
    void signInWithFacebook();
    void showLanguagePanel();
    void facebookLoginCallback(const std::string& token);
    void handleLoginCallback();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Subscriptions subscriptions_;
};
