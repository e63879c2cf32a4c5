#pragma once
// The `User` record of a player, as "user_profile" and "update_user_infos" answer it. The game
// fills in what only it knows through the hooks: the table the player sits at, the pending
// invitations, and anything else (rewards) through decorators that run last.

#include "server/accounts/Accounts.h"
#include "server/realtime/Presence.h"
#include "protocol/records/FriendsRecords.h"
#include "protocol/records/UserRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace server {

namespace records = QuorvexUtilities::ServerLink;

struct ProfileHooks {
    // The table the user is seated at; empty (or unset) when not seated.
    std::function<std::optional<records::TableInfo>(const std::string& userId)> tableOf;
    // The invitations waiting for the user, oldest first.
    std::function<std::vector<records::Invite>(const std::string& userId)> pendingInvites;
    // Run in order on every profile before it is answered.
    std::vector<std::function<void(records::User&)>> decorators;
};

class Profiles {
public:
    Profiles(Accounts& accounts, const Presence& presence) : accounts_(accounts), presence_(presence) {}

    ProfileHooks& hooks() { return hooks_; }
    // Nothing when the user doesn't exist.
    [[nodiscard]] std::optional<records::User> user(const std::string& userId);
    [[nodiscard]] records::User user(const Account& account);
    // The user as an entry of someone's friend list.
    [[nodiscard]] std::optional<records::FriendData> friendData(const std::string& userId);
    [[nodiscard]] records::FriendData friendData(const Account& account) const;
    // The table of a user as others see it: zero (lobby_code 0) when not seated.
    [[nodiscard]] records::TableInfo tableOf(const std::string& userId) const;

private:
    Accounts& accounts_;
    const Presence& presence_;
    ProfileHooks hooks_;
};

}  // namespace server
