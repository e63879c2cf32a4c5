#pragma once
// The accounts in the database: users, the devices that sign in as them, and their profile
// fields. Loop thread only.

#include "server/core/Rng.h"
#include "server/core/ServerClock.h"
#include "server/store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct Account {
    std::string id;
    std::string username;
    std::string displayName;
    std::string avatarUrl;
    std::string gender;
    std::string countryCode;
    std::string timezone;
    std::string platform;
    std::string customId;    // "" when none
    std::string facebookId;  // "" when none
    std::string pushPlayerId;
    double gems = 0;
    int level = 1;
    double xp = 0;
    double xpToNext = 100;
    std::int64_t balance = 0;
    std::string lastReport;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t lastOnline = 0;
};

// What update_user_infos may change; an empty value leaves its field as it is.
struct ProfileChanges {
    std::string displayName;
    std::string avatarUrl;
    std::string gender;
    std::string countryCode;
    std::string pushPlayerId;
};

struct DeviceLogin {
    std::string userId;
    std::string username;
    bool created = false;
    std::int64_t sessionGeneration = 0;
};

inline constexpr std::int64_t kStartingBalance = 50000;

class Accounts {
public:
    Accounts(Database& db, const ServerClock& clock, Rng& rng) : db_(db), clock_(clock), rng_(rng) {}

    // The device's user, made on first sight when `create` is set; nothing when it is unknown
    // and `create` is not set.
    std::optional<DeviceLogin> authenticateDevice(const std::string& deviceId, bool create);
    [[nodiscard]] std::optional<Account> find(const std::string& userId);
    [[nodiscard]] bool exists(const std::string& userId);
    // What the user's session tokens must carry; nothing when the user doesn't exist.
    [[nodiscard]] std::optional<std::int64_t> sessionGeneration(const std::string& userId);
    // False when the user doesn't exist.
    bool update(const std::string& userId, const ProfileChanges& changes);
    void touchLastOnline(const std::string& userId);

    // The user linked to a social-network id, if any.
    [[nodiscard]] std::optional<std::string> userByFacebookId(const std::string& facebookId);
    void setFacebookId(const std::string& userId, const std::string& facebookId);
    // The users among `facebookIds` that are linked, in no particular order.
    [[nodiscard]] std::vector<std::string> usersByFacebookIds(const std::vector<std::string>& facebookIds);

    // A games-platform account ("google", "apple"): the user it is linked to, if any.
    [[nodiscard]] std::optional<std::string> userByCustomId(const std::string& customId);
    void setCustomId(const std::string& userId, const std::string& platform, const std::string& customId);
    // Every device of `fromUser` signs in as `toUser` from now on, and the sessions `fromUser`
    // was given before stop working; the number of devices moved.
    std::int64_t moveDevices(const std::string& fromUser, const std::string& toUser);

private:
    Database& db_;
    const ServerClock& clock_;
    Rng& rng_;
};

}  // namespace server
