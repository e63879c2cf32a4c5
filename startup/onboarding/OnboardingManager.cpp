/*
 * Turns three button clicks into one of two ways to the main menu. A guest click goes straight to
 * loadMainMenu; a social click starts a provider's sign-in, whose result goes to the backend
 * through userProxy.handleLogin, and the scene changes only once onHandleLoginReceived is raised.
 * Those subscriptions last from onEnable to onDisable, while the buttons are bound in awake. Off
 * Android, start hides the games-platform button and closes the gap.
 */
#include "startup/onboarding/OnboardingManager.h"

#include "diagnostics/AnalyticsManager.h"
#include "diagnostics/DesignEventsManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MyUtilities.h"
#include "menu/SocialProfile.h"
#include "server_link/NetworkManager.h"
#include "startup/signin/CustomFacebookManager.h"
#include "startup/signin/SocialAuthManager.h"

#include <algorithm>

void OnboardingManager::awake() {
    // A missing node, or one without a Button, is logged and skipped, so the other buttons still
    // work.
    auto bind = [this](const char* name, void (OnboardingManager::*action)()) {
        if (auto* button = node().find(name) ? node().child(name).get<engine::Button>() : nullptr)
            button->onClick.subscribe(this, [this, action] { (this->*action)(); });
        else engine().log().error("OnboardingManager on '" + node().path() + "' has no Button '" + name + "'");
    };
    bind(GUEST_BUTTON, &OnboardingManager::loginGuest);
    bind(FACEBOOK_BUTTON, &OnboardingManager::loginWithFacebook);
    bind(GOOGLE_PLAY_BUTTON, &OnboardingManager::loginWithGooglePlay);
    // Nodes assigned before awake are kept; the lookup by name only fills the gaps, and either may
    // still be null afterwards.
    if (!googlePlayButton) googlePlayButton = node().find(GOOGLE_PLAY_BUTTON);
    if (!felt) felt = node().find(FELT);
}

void OnboardingManager::start() {
    if (googlePlayButton && engine().device().platform != engine::RuntimePlatform::Android) {
        googlePlayButton->setActive(false);
        closeUpAround(*googlePlayButton);
    }
}

// The row's height is its distance from the row above; what was above it moves down by half of
// that and what was below up by half, and the felt loses the row, so the column stays centred.
void OnboardingManager::closeUpAround(engine::Node& row) {
    const engine::Node* above = node().find(FACEBOOK_BUTTON);
    // Without a row higher up there is no distance to measure, and a negative step would push the
    // children apart and stretch the felt.
    if (!above || above->position->y >= row.position->y) return;
    // Y grows downwards here. With rows at 300 and 400 the step is 100: the row at 300 moves to
    // 350, one at 500 moves to 450, and the felt gets 100 shorter, so the neighbours end up 100
    // apart again.
    const float step = row.position->y - above->position->y;
    for (const auto& child : node().children()) {
        if (child.get() == &row) continue;
        if (child.get() == felt) {
            felt->size = {felt->size->x, std::max(0.0f, felt->size->y - step)};
        } else {
            const engine::Vec2 at = child->position;
            child->position = {at.x, at.y + (at.y < row.position->y ? step / 2 : -step / 2)};
        }
    }
}

void OnboardingManager::onEnable() {
    NetworkManager* network = NetworkManager::Instance;
    if (!network) {
        engine().log().error("OnboardingManager: there is no NetworkManager to sign in with");
        // Leaves the Facebook callback unsubscribed too, as its handler uses the network manager;
        // guest play needs none of this.
        return;
    }
    network->proxyManager.userProxy.requestUserProfile();
    subscriptions_.on(network->proxyManager.userProxy.onHandleLoginReceived, this, &OnboardingManager::sendSocialProfile);
    subscriptions_.on(network->proxyManager.userProxy.onHandleLoginReceived, this, &OnboardingManager::loadMainMenu);
    if (CustomFacebookManager::Instance)
        subscriptions_.on(CustomFacebookManager::Instance->onFacebookLoginCallback, this, &OnboardingManager::facebookLoginCallback);
}

// onEnable subscribes afresh, so clearing here keeps a re-enabled screen from handling one login
// twice.
void OnboardingManager::onDisable() { subscriptions_.clear(); }

void OnboardingManager::loginGuest() {
    loadMainMenu();
    sendDesignEvent(DesignEventsManager::SIGNUPGEUST);
}

void OnboardingManager::loginWithFacebook() {
    if (CustomFacebookManager::Instance) CustomFacebookManager::Instance->loginFacebook();
    else engine().log().error("OnboardingManager: the social network is not set up");
    // Counts the click, not the outcome: it is sent even when the sign-in cannot start or later
    // fails.
    sendDesignEvent(DesignEventsManager::SIGNUPFB);
}

void OnboardingManager::loginWithGooglePlay() {
    if (SocialAuthManager::Instance)
        SocialAuthManager::Instance->authenticate(guard([this](const std::string& id) { onLogincallback(id); }));
    else engine().log().error("OnboardingManager: the games platform is not set up");
    sendDesignEvent(DesignEventsManager::SIGNUPGOOGLE);
}

// The backend gets the Facebook token with an empty id; onLogincallback does the opposite, an id
// with an empty token.
void OnboardingManager::facebookLoginCallback(const std::string& token) {
    NetworkManager::Instance->proxyManager.userProxy.handleLogin("facebook", "", token);
}

void OnboardingManager::sendSocialProfile() {
    NetworkManager* network = NetworkManager::Instance;
    menu::sendSocialProfile(CustomFacebookManager::Instance, network->proxyManager.userProxy,
                            network->currentSession() != nullptr);
}

void OnboardingManager::onLogincallback(const std::string& customID) {
    NetworkManager::Instance->proxyManager.userProxy.handleLogin(SocialAuthManager::Instance->currentPlatform,
                                                                 customID, "");
}

void OnboardingManager::loadMainMenu() {
    MyUtilities::setFirstEntry(engine().preferences());
    engine().loadScene(settings_.mainMenuScene);
}

void OnboardingManager::sendDesignEvent(const char* name) {
    if (AnalyticsManager::Instance && AnalyticsManager::Instance->designEvents)
        AnalyticsManager::Instance->designEvents->sendDesignEvent(name);
}
