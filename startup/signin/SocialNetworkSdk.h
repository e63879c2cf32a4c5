#pragma once
// What the game asks of the social network's SDK. The phone builds wrap the vendor's SDK; the
// desktop build talks to the local backend's stand-in (StandInSocialNetwork). Operations that
// wait are routines: the caller awaits them from a routine of its own component.

#include "engine/Routine.h"

#include <map>
#include <string>
#include <vector>

namespace QuorvexUtilities::Social {

struct AccessToken {
    std::string tokenString;  // never logged
    std::string userId;       // the social network's id of the player
    std::vector<std::string> permissions;
};

struct LoginResult {
    bool cancelled = false;
    std::string error;  // empty on success
};

struct GraphResult {
    std::string error;  // empty on success
    std::string rawResult;
    std::map<std::string, std::string> resultDictionary;  // the answer's top-level texts
};

class SocialNetworkSdk {
public:
    virtual ~SocialNetworkSdk() = default;

    [[nodiscard]] virtual bool isInitialized() const = 0;
    virtual engine::Routine init() = 0;
    virtual void activateApp() = 0;
    [[nodiscard]] virtual bool isLoggedIn() const = 0;
    [[nodiscard]] virtual const AccessToken* currentAccessToken() const = 0;
    virtual engine::Routine logInWithReadPermissions(std::vector<std::string> permissions, LoginResult& result) = 0;
    // A GET of the graph API, `query` being the path and query after the graph address.
    virtual engine::Routine api(std::string query, GraphResult& result) = 0;
    virtual void logAppEvent(const std::string& eventName) = 0;
};

}  // namespace QuorvexUtilities::Social
