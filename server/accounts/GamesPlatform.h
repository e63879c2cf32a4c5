#pragma once
// The local stand-in of the games platforms ("google", "apple"): player accounts made with a
// secret of their own, and the signed identities the desktop client's sign-in obtains from
// /dev/games/token and hands to handle_login. An identity is a JWT under a key of this process
// whose `uid` is the player id and `usn` the platform; it lives ten minutes. Nothing is valid
// while the stand-ins are off. Loop thread only.

#include "server/auth/Jwt.h"
#include "server/core/ServerClock.h"
#include "server/store/Database.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class GamesPlatform {
public:
    static constexpr std::chrono::minutes kIdentityLifetime{10};

    GamesPlatform(Database& db, const ServerClock& clock, bool enabled);

    [[nodiscard]] static bool knownPlatform(std::string_view platform);
    // 1 to 128 printable ASCII bytes without spaces.
    [[nodiscard]] static bool validPlayerId(std::string_view id);

    // Makes the account with `secret` when it is new; the identity of the account when the
    // secret is the one it was made with, nothing otherwise.
    std::optional<std::string> issueIdentity(const std::string& platform, const std::string& playerId,
                                             const std::string& secret);
    // The player id an identity of `platform` was issued for, when it is valid now.
    [[nodiscard]] std::optional<std::string> subjectOf(const std::string& platform, std::string_view identity) const;

private:
    Database& db_;
    const ServerClock& clock_;
    bool enabled_;
    Jwt signer_;
};

}  // namespace server
