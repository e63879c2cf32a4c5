/*
 * Drives the SDK through two chains of steps. At start-up the SDK is initialised if need be,
 * activated, marked ready and asked for a kept sign-in. A login runs loginRoutine, authCallback,
 * infoRoutine and APICallback in turn, and only the last raises onFacebookLoginCallback, so
 * listeners get the token after the name lookup has finished. A restored sign-in fills token and
 * avatarUrl but raises nothing.
 */
#include "startup/signin/CustomFacebookManager.h"

using QuorvexUtilities::Social::GraphResult;
using QuorvexUtilities::Social::LoginResult;

CustomFacebookManager::CustomFacebookManager(Settings settings,
                                             std::shared_ptr<QuorvexUtilities::Social::SocialNetworkSdk> sdk)
    : settings_(std::move(settings)), sdk_(std::move(sdk)) {}

void CustomFacebookManager::awake() { claimInstance(); }

void CustomFacebookManager::start() {
    if (!sdk_) {
        engine().log().error("Failed to Initialize the Facebook SDK");
        return;
    }
    if (!sdk_->isInitialized()) {
        startRoutine(initRoutine());
        return;
    }
    sdk_->activateApp();
    isReady = true;
    restoreSignIn();
}

engine::Routine CustomFacebookManager::initRoutine() {
    co_await sdk_->init();
    InitCallback();
}

void CustomFacebookManager::InitCallback() {
    if (!sdk_->isInitialized()) {
        engine().log().error("Failed to Initialize the Facebook SDK");
        return;
    }
    sdk_->activateApp();
    isReady = true;
    restoreSignIn();
}

// A sign-in the SDK kept from an earlier start: the token and picture are this player's again.
void CustomFacebookManager::restoreSignIn() {
    // The pointer stays the SDK's, so what is needed is copied out and the pointer is not kept
    // past this call.
    const auto* access = sdk_->isLoggedIn() ? sdk_->currentAccessToken() : nullptr;
    if (!access) return;
    token = access->tokenString;
    engine().log().redact(access->tokenString);
    engine().log().redact(access->userId);
    avatarUrl = pictureOf(access->userId);
}

std::string CustomFacebookManager::pictureOf(const std::string& userId) const {
    return settings_.graphUrl + "/" + userId + "/picture?type=square";
}

// isReady comes first because start leaves it false when sdk_ is null, and the short circuit then
// skips the call.
bool CustomFacebookManager::isLoggedIn() const { return isReady && sdk_->isLoggedIn(); }

void CustomFacebookManager::loginFacebook() {
    if (!sdk_) {
        engine().log().error("User cancelled login");
        return;
    }
    startRoutine(loginRoutine());
}

namespace {
std::vector<std::string> readPermissions() { return {"public_profile", "email", "user_friends"}; }
}  // namespace

engine::Routine CustomFacebookManager::loginRoutine() {
    // Lives in the coroutine's frame, so the reference given to the SDK stays valid while the
    // login is awaited.
    LoginResult result;
    co_await sdk_->logInWithReadPermissions(readPermissions(), result);
    authCallback(result);
}

void CustomFacebookManager::authCallback(const LoginResult& result) {
    // A held token decides success, not result.cancelled; result.error only adds to the warning.
    const auto* access = sdk_->isLoggedIn() ? sdk_->currentAccessToken() : nullptr;
    if (!access) {
        engine().log().warning("User cancelled login" + (result.error.empty() ? "" : ": " + result.error));
        return;
    }
    token = access->tokenString;
    // The social id and its token sign in as this player: the log shows neither.
    engine().log().redact(access->tokenString);
    engine().log().redact(access->userId);
    // Has to follow the redact calls, or the id would be logged as it is.
    engine().log().info(access->userId);
    for (const auto& permission : access->permissions) engine().log().info(permission);
    avatarUrl = pictureOf(access->userId);
    getInfo();
}

void CustomFacebookManager::getInfo() { startRoutine(infoRoutine()); }

engine::Routine CustomFacebookManager::infoRoutine() {
    GraphResult result;
    co_await sdk_->api("/me?fields=name,email", result);
    APICallback(result);
}

void CustomFacebookManager::APICallback(const GraphResult& result) {
    // A failed lookup does not stop the sign-in: the token is what the listeners need, so the
    // event is raised either way and facebookUsername keeps its old value.
    if (!result.error.empty()) {
        engine().log().error("Error retrieving name! " + result.error + "\n" + result.rawResult);
    } else if (auto name = result.resultDictionary.find("name"); name != result.resultDictionary.end()) {
        facebookUsername = name->second;
    }
    onFacebookLoginCallback.raise(token);
}

bool CustomFacebookManager::sendLogCustomEvent(const std::string& eventName) {
    if (!isReady) return false;
    sdk_->logAppEvent(eventName);
    return true;
}
