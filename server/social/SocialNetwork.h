#pragma once
// The local stand-in of the social network: accounts with a name and a friends list, and the
// access tokens the desktop client's sign-in obtains from /dev/social/token. A token is only
// ever checked against what this server issued. Loop thread only.

#include "server/core/ServerClock.h"
#include "server/store/Database.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace zembrik::server {

struct SocialIdentity {
    std::string id;
    std::string name;
};

class SocialNetwork {
public:
    static constexpr std::chrono::hours kTokenLifetime{24};

    SocialNetwork(Database& db, const ServerClock& clock) : db_(db), clock_(clock) {}

    // Creates or renames the account and issues a new access token for it; `friends`, when
    // given, replaces the account's friends list.
    std::string issueToken(const SocialIdentity& identity, const std::optional<std::vector<std::string>>& friends);
    [[nodiscard]] std::optional<SocialIdentity> verify(const std::string& token);
    [[nodiscard]] std::vector<std::string> friendsOf(const std::string& socialId);

private:
    Database& db_;
    const ServerClock& clock_;
};

}  // namespace zembrik::server
