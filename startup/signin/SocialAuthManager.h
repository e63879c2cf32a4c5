#pragma once
// The games platform's sign-in for the whole run: hands the player's custom id (the platform
// word followed by the platform's player id) to whoever asked. A later copy takes over Instance.

#include "engine/LongLived.h"
#include "startup/signin/GamesPlatformSdk.h"

#include <functional>
#include <memory>
#include <string>

class SocialAuthManager : public engine::LongLived<SocialAuthManager, engine::DuplicatePolicy::TakeOver> {
public:
    // No SDK: every sign-in fails (there is no games platform on this device).
    explicit SocialAuthManager(std::shared_ptr<QuorvexUtilities::Social::GamesPlatformSdk> sdk = nullptr);

    std::string currentPlatform = "google";  // "apple" on an iPhone
    std::string username;
    std::function<void(const std::string&)> authCallback;

    void authenticate(std::function<void(const std::string&)> callback);
    void ProcessAuthentication(bool success);

protected:
    void awake() override;
    void start() override;

private:
    void signedIn();
    std::shared_ptr<QuorvexUtilities::Social::GamesPlatformSdk> sdk_;
};
