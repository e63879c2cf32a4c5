#pragma once
// The first-time player's way in: play as a guest, or sign in with the social network or the
// games platform (Android only). A social sign-in waits for the backend's "handle_login" answer;
// a guest goes on at once. Either way the player is no longer new and the main menu loads.
//
// Layout, under the manager's node: Buttons "GuestButton", "FacebookButton", "GooglePlayButton",
// and the "Felt" behind them. Where the games-platform button is not offered, the column closes
// up around its row, so that the felt fits what it holds.

#include "engine/Component.h"
#include "engine/Event.h"

#include <string>

class OnboardingManager : public engine::Component {
public:
    struct Settings {
        std::string mainMenuScene = "MainMenu";
    };
    explicit OnboardingManager(Settings settings) : settings_(std::move(settings)) {}

    static constexpr const char* GUEST_BUTTON = "GuestButton";
    static constexpr const char* FACEBOOK_BUTTON = "FacebookButton";
    static constexpr const char* GOOGLE_PLAY_BUTTON = "GooglePlayButton";
    static constexpr const char* FELT = "Felt";

    engine::Node* googlePlayButton = nullptr;
    engine::Node* felt = nullptr;

    void loginGuest();
    void loginWithFacebook();
    void loginWithGooglePlay();
    void facebookLoginCallback(const std::string& token);
    void onLogincallback(const std::string& customID);
    void loadMainMenu();
    // After "handle_login": the social network's name and picture go to the profile.
    void sendSocialProfile();

protected:
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void sendDesignEvent(const char* name);
    void closeUpAround(engine::Node& row);
    Settings settings_;
    engine::Subscriptions subscriptions_;
};
