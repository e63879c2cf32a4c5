/*
 * Draws the player's record into the panel and passes its buttons on to the menu or the sign-in.
 * show() draws the user record already held, then asks for a fresh one, which comes back through
 * onUserReceived into updateUserInfo. Linking runs in steps: the sign-in's token goes to
 * handleLogin, and its answer sends the social name and picture and asks for the profile again.
 * The backend and sign-in subscriptions last from onEnable to onDisable.
 */
#include "menu/MainMenuProfilePanel.h"

#include "diagnostics/DesignEventsManager.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MainMenuManager.h"
#include "menu/MenuTexts.h"
#include "menu/MyUtilities.h"
#include "menu/SocialProfile.h"
#include "server_link/NetworkManager.h"
#include "startup/signin/CustomFacebookManager.h"
#include "protocol/records/ProtocolNames.h"

using QuorvexUtilities::ServerLink::User;

void MainMenuProfilePanel::awake() {
    auto button = [this](const char* name) -> engine::Event<>& {
        return node().child(name).require<engine::Button>().onClick;
    };
    // These subscriptions are not held in subscriptions_, so onDisable does not drop them.
    button(GENDER_BUTTON).subscribe(this, &MainMenuProfilePanel::openGenderPanel);
    button(LANGUAGE_BUTTON).subscribe(this, &MainMenuProfilePanel::showLanguagePanel);
    button(CLOSE_BUTTON).subscribe(this, &MainMenuProfilePanel::hide);
    button(CONNECT_BUTTON).subscribe(this, &MainMenuProfilePanel::signInWithFacebook);
    // A node assigned beforehand wins over the one found by name.
    if (!connectToFacebookButton) connectToFacebookButton = &node().child(CONNECT_BUTTON);
}

void MainMenuProfilePanel::onEnable() {
    NetworkManager* network = NetworkManager::Instance;
    if (!network) return;
    subscriptions_.on(network->proxyManager.userProxy.onUserReceived, this, &MainMenuProfilePanel::updateUserInfo);
    subscriptions_.on(network->proxyManager.userProxy.onHandleLoginReceived, this, &MainMenuProfilePanel::handleLoginCallback);
    if (CustomFacebookManager::Instance)
        subscriptions_.on(CustomFacebookManager::Instance->onFacebookLoginCallback, this, &MainMenuProfilePanel::facebookLoginCallback);
}

void MainMenuProfilePanel::onDisable() { subscriptions_.clear(); }

void MainMenuProfilePanel::show() {
    NetworkManager* network = NetworkManager::Instance;
    // Activation comes first because updateUserInfo skips the picture while the node is inactive.
    // Without a network the panel still opens, with the texts it last had.
    node().setActive(true);
    if (!network) return;
    if (network->proxyManager.userProxy.user) updateUserInfo(*network->proxyManager.userProxy.user);
    network->proxyManager.userProxy.requestUserProfile();
}

void MainMenuProfilePanel::hide() { node().setActive(false); }

void MainMenuProfilePanel::updateUserInfo(const User& user) {
    if (nameText) nameText->text = user.DisplayName;
    // A balance of 2345678 is written as the label followed by 2.3M.
    if (balanceText) menu::show(*balanceText, menu::text("profile_wallet") + MyUtilities::coinsToString(user.Balance));
    if (levelText) menu::show(*levelText, menu::text("profile_level") + std::to_string(user.Level));
    if (idText) menu::show(*idText, menu::text("mainmenu_id") + menu::isolated(user.id));
    const bool isMale = user.Gender == QuorvexUtilities::ServerLink::ServerVariable::MALE;
    if (genderIcon) genderIcon->sprite = isMale ? male : female;
    if (genderText) menu::show(*genderText, menu::text(isMale ? "profile_gender_male" : "profile_gender_female"));
    // The button is hidden only when a sign-in manager exists and reports a login; with no manager
    // it stays visible.
    if (connectToFacebookButton)
        connectToFacebookButton->setActive(!(CustomFacebookManager::Instance && CustomFacebookManager::Instance->isLoggedIn()));
    // showAvatar goes first so that an image with no picture yet has the generated one while the
    // download runs, and keeps it if the download fails.
    if (avatarPicture && node().activeInHierarchy()) {
        MyUtilities::showAvatar(avatarPicture, avatars.get(), user.id, user.DisplayName, user.AvatarURL);
        startRoutine(MyUtilities::downloadImage(avatarPicture, user.AvatarURL));
    }
}

void MainMenuProfilePanel::openGenderPanel() {
    if (MainMenuManager::Instance) MainMenuManager::Instance->openGenderPanel();
}

void MainMenuProfilePanel::signInWithFacebook() {
    if (CustomFacebookManager::Instance) CustomFacebookManager::Instance->loginFacebook();
    if (MainMenuManager::Instance) MainMenuManager::Instance->sendDesignEvent(DesignEventsManager::SIGNUPFB);
}

void MainMenuProfilePanel::showLanguagePanel() {
    if (MainMenuManager::Instance) MainMenuManager::Instance->showLanguagePanel();
}

void MainMenuProfilePanel::facebookLoginCallback(const std::string& token) {
    NetworkManager::Instance->proxyManager.userProxy.handleLogin("facebook", "", token);
}

void MainMenuProfilePanel::handleLoginCallback() {
    NetworkManager* network = NetworkManager::Instance;
    // sendSocialProfile sends nothing when the session is gone or nobody is logged in; the profile
    // is requested either way.
    menu::sendSocialProfile(CustomFacebookManager::Instance, network->proxyManager.userProxy,
                            network->currentSession() != nullptr);
    // Asked for after the update, so that the answer can already carry the name and picture just
    // sent.
    network->proxyManager.userProxy.requestUserProfile();
}
