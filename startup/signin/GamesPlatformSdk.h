#pragma once
// What the game asks of the games platform's sign-in SDK (Android's). There is none on the
// desktop, where its sign-in button is hidden.

#include <functional>
#include <string>

namespace QuorvexUtilities::Social {

class GamesPlatformSdk {
public:
    virtual ~GamesPlatformSdk() = default;

    virtual void initialize() = 0;  // default client configuration; the app's active social platform
    [[nodiscard]] virtual bool isAuthenticated() const = 0;
    [[nodiscard]] virtual std::string localPlayerId() const = 0;
    [[nodiscard]] virtual std::string localPlayerName() const = 0;
    virtual void authenticate(std::function<void(bool success)> done) = 0;
    // The prompt that may always show; its outcome is not looked at.
    virtual void manuallyAuthenticate(std::function<void(bool success)> done) = 0;
};

}  // namespace QuorvexUtilities::Social
