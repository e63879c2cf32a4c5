#pragma once
// The social network for the whole run: its SDK made ready, the sign-in with read permissions,
// the player's name and picture address, and the access token handed to whoever signs in to the
// backend with it (onboarding, the profile panel). A later copy takes over Instance.

#include "engine/Event.h"
#include "engine/LongLived.h"
#include "startup/signin/SocialNetworkSdk.h"

#include <memory>
#include <string>

class CustomFacebookManager : public engine::LongLived<CustomFacebookManager, engine::DuplicatePolicy::TakeOver> {
public:
    struct Settings {
        std::string graphUrl;  // the graph address; a picture is at <graphUrl>/<id>/picture?type=square
    };

    CustomFacebookManager(Settings settings, std::shared_ptr<QuorvexUtilities::Social::SocialNetworkSdk> sdk);

    bool isReady = false;
    std::string token;  // kept in memory only, never logged
    std::string facebookUsername;
    std::string avatarUrl;
    engine::Event<const std::string&> onFacebookLoginCallback;

    [[nodiscard]] bool isLoggedIn() const;
    void loginFacebook();
    // The social network's app events; dropped until the SDK is ready. True when handed to it.
    bool sendLogCustomEvent(const std::string& eventName);

    void InitCallback();
    void authCallback(const QuorvexUtilities::Social::LoginResult& result);
    void getInfo();
    void APICallback(const QuorvexUtilities::Social::GraphResult& result);

protected:
    void awake() override;
    void start() override;

private:
    engine::Routine initRoutine();
    engine::Routine loginRoutine();
    engine::Routine infoRoutine();
    void restoreSignIn();
    [[nodiscard]] std::string pictureOf(const std::string& userId) const;

    Settings settings_;
    std::shared_ptr<QuorvexUtilities::Social::SocialNetworkSdk> sdk_;
};
