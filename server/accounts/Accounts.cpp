/*
 * Keeps users and their devices in the database. A device digest, a Facebook id or a custom id
 * leads to a user id, and the other methods work from that id. Lookups answer nothing when no row
 * matches, and writes of profile fields and links stamp updated_at from the clock. The session
 * generation links sign-in and device moves: authenticateDevice hands it out for the tokens, and
 * moveDevices raises it to end the old sessions.
 */
#include "server/accounts/Accounts.h"

#include "server/auth/Digest.h"
#include "server/core/Ids.h"

#include <cstdio>

namespace server {

namespace {

// readAccount reads these columns by position, from id at 0 to last_online at 19, so a change to
// the list must be made in both places. COALESCE turns the NULL of an unlinked account into "".
constexpr const char* kSelectAccount =
    "SELECT id, username, display_name, avatar_url, gender, country_code, timezone, platform, "
    "COALESCE(custom_id, ''), COALESCE(facebook_id, ''), push_player_id, gems, level, xp, xp_to_next, balance, "
    "last_report, created_at, updated_at, last_online FROM users WHERE id = ?";

// The statement must stand on a row, so step() has to have returned true. Columns count from 0
// here, while bound parameters count from 1.
Account readAccount(const Statement& row) {
    Account a;
    a.id = row.text(0);
    a.username = row.text(1);
    a.displayName = row.text(2);
    a.avatarUrl = row.text(3);
    a.gender = row.text(4);
    a.countryCode = row.text(5);
    a.timezone = row.text(6);
    a.platform = row.text(7);
    a.customId = row.text(8);
    a.facebookId = row.text(9);
    a.pushPlayerId = row.text(10);
    a.gems = row.real(11);
    a.level = row.int32(12);
    a.xp = row.real(13);
    a.xpToNext = row.real(14);
    a.balance = row.int64(15);
    a.lastReport = row.text(16);
    a.createdAt = row.int64(17);
    a.updatedAt = row.int64(18);
    a.lastOnline = row.int64(19);
    return a;
}

}  // namespace

std::optional<DeviceLogin> Accounts::authenticateDevice(const std::string& deviceId, bool create) {
    // Whoever knows a device id signs in as its user, so only its digest is kept.
    const std::string deviceKey = sha256Hex(deviceId);
    {
        // The join gives the user the device belongs to now, so a device moved by moveDevices
        // signs in as its new user. The block ends this read before the writes below begin.
        Statement known = db_.prepare(
            "SELECT users.id, users.username, users.session_generation FROM devices JOIN users ON users.id = "
            "devices.user_id WHERE devices.id = ?");
        known.bind(1, deviceKey);
        if (known.step()) return DeviceLogin{known.text(0), known.text(1), false, known.int64(2)};
    }
    if (!create) return std::nullopt;

    const auto now = clock_.unixSeconds();
    char digits[16];
    // Padded to five digits: 42 gives "Guest00042". It is drawn once, outside the loop, so a retry
    // changes only the id and the user name.
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(rng_.uniform(0, 99999)));
    const std::string displayName = std::string("Guest") + digits;
    // Attempts run from 0 to 4, so five draws are made at most, and a constraint error on the
    // fifth is thrown to the caller.
    for (int attempt = 0;; ++attempt) {
        const std::string userId = newUuid();
        const std::string username = randomLetters(10);
        try {
            // Both rows are committed together, so a failed device insert does not leave behind a
            // user nobody can sign in as.
            Database::Transaction transaction(db_);
            db_.prepare("INSERT INTO users (id, username, display_name, balance, created_at, updated_at, last_online) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)")
                .bindAll(userId, username, displayName, kStartingBalance, now, now, now)
                .run();
            db_.prepare("INSERT INTO devices (id, user_id, created_at) VALUES (?, ?, ?)")
                .bindAll(deviceKey, userId, now)
                .run();
            transaction.commit();
            // sessionGeneration stays at its default of 0 and the insert does not set the column
            // either, so the column's own default must agree with it.
            return DeviceLogin{userId, username, true};
        } catch (const DatabaseError& error) {
            // A user name drawn twice: draw again. Anything else is a real failure.
            if (!error.isConstraint() || attempt >= 4) throw;
        }
    }
}

std::optional<Account> Accounts::find(const std::string& userId) {
    Statement row = db_.prepare(kSelectAccount);
    row.bind(1, userId);
    if (!row.step()) return std::nullopt;
    return readAccount(row);
}

bool Accounts::exists(const std::string& userId) {
    Statement row = db_.prepare("SELECT 1 FROM users WHERE id = ?");
    row.bind(1, userId);
    return row.step();
}

std::optional<std::int64_t> Accounts::sessionGeneration(const std::string& userId) {
    Statement row = db_.prepare("SELECT session_generation FROM users WHERE id = ?");
    row.bind(1, userId);
    if (!row.step()) return std::nullopt;
    return row.int64(0);
}

// With an empty displayName and the countryCode "FR", the name stays and the country becomes FR.
// It follows that no field can be cleared through this call.
bool Accounts::update(const std::string& userId, const ProfileChanges& changes) {
    // NULLIF(?, '') keeps the stored value for an empty text.
    db_.prepare("UPDATE users SET display_name = COALESCE(NULLIF(?, ''), display_name), "
                "avatar_url = COALESCE(NULLIF(?, ''), avatar_url), gender = COALESCE(NULLIF(?, ''), gender), "
                "country_code = COALESCE(NULLIF(?, ''), country_code), "
                "push_player_id = COALESCE(NULLIF(?, ''), push_player_id), updated_at = ? WHERE id = ?")
        .bindAll(changes.displayName, changes.avatarUrl, changes.gender, changes.countryCode, changes.pushPlayerId,
                 clock_.unixSeconds(), userId)
        .run();
    // updated_at is written even when all texts are empty, so an existing user counts as changed
    // and zero means that the id matched no row.
    return db_.changes() > 0;
}

void Accounts::touchLastOnline(const std::string& userId) {
    db_.prepare("UPDATE users SET last_online = ? WHERE id = ?").bindAll(clock_.unixSeconds(), userId).run();
}

std::optional<std::string> Accounts::userByFacebookId(const std::string& facebookId) {
    Statement row = db_.prepare("SELECT id FROM users WHERE facebook_id = ?");
    row.bind(1, facebookId);
    if (!row.step()) return std::nullopt;
    return row.text(0);
}

void Accounts::setFacebookId(const std::string& userId, const std::string& facebookId) {
    db_.prepare("UPDATE users SET facebook_id = ?, updated_at = ? WHERE id = ?")
        .bindAll(facebookId, clock_.unixSeconds(), userId)
        .run();
}

std::vector<std::string> Accounts::usersByFacebookIds(const std::vector<std::string>& facebookIds) {
    std::vector<std::string> users;
    // Ids without a user are skipped, so the result can be shorter than the input and positions do
    // not correspond. An id given twice yields its user twice.
    for (const auto& facebookId : facebookIds) {
        if (auto user = userByFacebookId(facebookId)) users.push_back(std::move(*user));
    }
    return users;
}

std::optional<std::string> Accounts::userByCustomId(const std::string& customId) {
    Statement row = db_.prepare("SELECT id FROM users WHERE custom_id = ?");
    row.bind(1, customId);
    if (!row.step()) return std::nullopt;
    return row.text(0);
}

void Accounts::setCustomId(const std::string& userId, const std::string& platform, const std::string& customId) {
    db_.prepare("UPDATE users SET custom_id = ?, platform = ?, updated_at = ? WHERE id = ?")
        .bindAll(customId, platform, clock_.unixSeconds(), userId)
        .run();
}

std::int64_t Accounts::moveDevices(const std::string& fromUser, const std::string& toUser) {
    db_.prepare("UPDATE devices SET user_id = ? WHERE user_id = ?").bindAll(toUser, fromUser).run();
    // Read before the next statement runs, since that update would replace the count with its own.
    const auto moved = db_.changes();
    // Tokens carry the generation they were issued with: when it goes from 3 to 4, those that
    // carry 3 no longer match. It rises even when no device was moved.
    db_.prepare("UPDATE users SET session_generation = session_generation + 1 WHERE id = ?").bind(1, fromUser).run();
    return moved;
}

}  // namespace server
