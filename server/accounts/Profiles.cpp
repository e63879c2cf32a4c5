/*
 * Turns a stored account into the two shapes players are shown: the full user record and the
 * friend-list entry. The overloads taking an id look the account up, return nothing when it is
 * absent, and pass it on to the overloads that copy the fields. Both shapes ask presence and the
 * table hook at call time, so online state and seat are not read from the account.
 */
#include "server/accounts/Profiles.h"

namespace server {

std::optional<records::User> Profiles::user(const std::string& userId) {
    const auto account = accounts_.find(userId);
    if (!account) return std::nullopt;
    return user(*account);
}

records::User Profiles::user(const Account& account) {
    records::User user;
    user.id = account.id;
    user.Gems = static_cast<float>(account.gems);
    user.Level = account.level;
    user.Xp = static_cast<float>(account.xp);
    user.XpToNext = static_cast<float>(account.xpToNext);
    user.Balance = static_cast<float>(account.balance);
    user.CountryCode = account.countryCode;
    user.DisplayName = account.displayName;
    user.AvatarURL = account.avatarUrl;
    user.Username = account.username;
    user.Gender = account.gender;
    user.Platform = account.platform;
    user.CustomID = account.customId;
    user.FacebookID = account.facebookId;
    // A time of zero or below becomes an empty string, so no 1970 date is written for it.
    user.LastOnline = account.lastOnline > 0 ? rfc3339(account.lastOnline) : std::string();
    user.LastReport = account.lastReport;
    user.Online = presence_.isOnline(account.id);
    user.Timezone = account.timezone;
    user.TableInfo = tableOf(account.id);
    // Calling an unset std::function throws, hence the test; without the hook, Invites keeps its
    // default.
    if (hooks_.pendingInvites) user.Invites = hooks_.pendingInvites(account.id);
    // Decorators get the filled record by reference, so they can read or overwrite whatever was
    // set above.
    for (const auto& decorate : hooks_.decorators) decorate(user);
    return user;
}

std::optional<records::FriendData> Profiles::friendData(const std::string& userId) {
    const auto account = accounts_.find(userId);
    if (!account) return std::nullopt;
    return friendData(*account);
}

records::FriendData Profiles::friendData(const Account& account) const {
    records::FriendData entry;
    entry._id = account.id;
    entry.username = account.username;
    entry.display_name = account.displayName;
    entry.avatar_url = account.avatarUrl;
    entry.facebook_id = account.facebookId;
    entry.level = account.level;
    entry.online = presence_.isOnline(account.id);
    entry.create_time.seconds = static_cast<std::int32_t>(account.createdAt);
    entry.update_time.seconds = static_cast<std::int32_t>(account.updatedAt);
    entry.last_online.seconds = static_cast<std::int32_t>(account.lastOnline);
    entry.table_info = tableOf(account.id);
    return entry;
}

records::TableInfo Profiles::tableOf(const std::string& userId) const {
    if (hooks_.tableOf) {
        // An unset hook and a hook that returns nothing both end in the same value-initialised
        // record.
        if (auto table = hooks_.tableOf(userId)) return std::move(*table);
    }
    return {};
}

}  // namespace server
