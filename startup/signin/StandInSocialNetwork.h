#pragma once
// The desktop's social network: the local backend's stand-in at `graphUrl` ("/dev/social").
// Signing in asks the stand-in for this installation's account and its access token; the graph
// requests go to the same place. Every call to the stand-in is in this unit. The access token is
// kept owner-only in `tokenFile`, so the next start is still signed in while the stand-in takes it.

#include "startup/signin/SocialNetworkSdk.h"

#include <filesystem>
#include <optional>

namespace engine {
class Engine;
}

namespace QuorvexUtilities::Social {

// This installation's account at the stand-in: its id, the name it shows, and the secret that
// alone gets a token for it (the stand-in keeps only a digest).
struct StandInAccount {
    std::string id;
    std::string name;
    std::string secret;
};

class StandInSocialNetwork final : public SocialNetworkSdk {
public:
    // An empty `tokenFile` keeps the token in memory only.
    StandInSocialNetwork(engine::Engine& engine, std::string graphUrl, StandInAccount account,
                         std::filesystem::path tokenFile = {});

    [[nodiscard]] bool isInitialized() const override { return initialized_; }
    engine::Routine init() override;
    void activateApp() override;
    [[nodiscard]] bool isLoggedIn() const override { return token_.has_value(); }
    [[nodiscard]] const AccessToken* currentAccessToken() const override { return token_ ? &*token_ : nullptr; }
    engine::Routine logInWithReadPermissions(std::vector<std::string> permissions, LoginResult& result) override;
    engine::Routine api(std::string query, GraphResult& result) override;
    void logAppEvent(const std::string& eventName) override;

private:
    void keepToken();
    void forgetToken();

    engine::Engine& engine_;
    std::string graphUrl_;
    StandInAccount account_;
    bool initialized_ = false;
    std::optional<AccessToken> token_;
    std::filesystem::path tokenFile_;
};

}  // namespace QuorvexUtilities::Social
