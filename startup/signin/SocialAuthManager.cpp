/*
 * Turns a sign-in request into one custom id. authenticate stores the callback, and an existing
 * sign-in or a successful prompt ends in signedIn, which runs it. A failure logs and shows the
 * manual prompt instead, without running the callback.
 */
#include "startup/signin/SocialAuthManager.h"

#include "engine/Engine.h"

SocialAuthManager::SocialAuthManager(std::shared_ptr<QuorvexUtilities::Social::GamesPlatformSdk> sdk)
    : sdk_(std::move(sdk)) {}

void SocialAuthManager::awake() {
    if (!claimInstance()) return;
    currentPlatform = engine().device().platform == engine::RuntimePlatform::IPhonePlayer ? "apple" : "google";
}

void SocialAuthManager::start() {
    if (sdk_) sdk_->initialize();
}

void SocialAuthManager::authenticate(std::function<void(const std::string&)> callback) {
    authCallback = std::move(callback);
    if (!sdk_) {
        ProcessAuthentication(false);
        return;
    }
    if (!sdk_->isAuthenticated()) {
        sdk_->authenticate(guard([this](bool success) { ProcessAuthentication(success); }));
        return;
    }
    signedIn();
}

void SocialAuthManager::ProcessAuthentication(bool success) {
    if (!success) {
        engine().log().warning("Failed to authenticate");
        if (sdk_) sdk_->manuallyAuthenticate([](bool) {});
        return;
    }
    engine().log().info("Authenticated, checking achievements");
    signedIn();
}

void SocialAuthManager::signedIn() {
    username = sdk_->localPlayerName();
    // With currentPlatform "google" and player id "g42" the callback gets "googleg42".
    if (authCallback) authCallback(currentPlatform + sdk_->localPlayerId());
}
