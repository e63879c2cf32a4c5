#pragma once
// The local stand-in of the social network: accounts with a name, a secret and a friends list,
// and the access tokens the desktop client's sign-in obtains from /dev/social/token. A token is
// only ever checked against what this server issued, and only while the stand-ins are on. Loop
// thread only.

#include "server/core/ServerClock.h"
#include "server/store/Database.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct SocialIdentity {
    std::string id;
    std::string name;
};

class SocialNetwork {
public:
    static constexpr std::chrono::hours kTokenLifetime{24};
    static constexpr std::size_t kMaxFriends = 1000;

    // `enabled`: the stand-ins are served; otherwise no token is ever valid.
    SocialNetwork(Database& db, const ServerClock& clock, bool enabled)
        : db_(db), clock_(clock), enabled_(enabled) {}

    // Makes the account with `secret` when it is new, or renames it when `secret` is the one it
    // was made with, and issues a new access token for it; `friends`, when given, replaces the
    // account's friends list (at most kMaxFriends). Nothing when the secret does not match.
    std::optional<std::string> issueToken(const SocialIdentity& identity, const std::string& secret,
                                          const std::optional<std::vector<std::string>>& friends);
    [[nodiscard]] std::optional<SocialIdentity> verify(const std::string& token);
    // The accounts that list `socialId` as a friend and that it lists back.
    [[nodiscard]] std::vector<std::string> friendsOf(const std::string& socialId);

private:
    Database& db_;
    const ServerClock& clock_;
    bool enabled_;
};

}  // namespace server
