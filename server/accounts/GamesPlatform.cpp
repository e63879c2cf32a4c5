/*
 * Signs short-lived identities for player accounts and checks them again. The first issueIdentity
 * for a platform and player id stores a digest of the secret, and later calls must bring the same
 * secret. subjectOf turns an identity back into its player id. The signing key is drawn anew in
 * the constructor, so a restart ends all identities while the accounts stay in the database.
 */
#include "server/accounts/GamesPlatform.h"

#include "server/auth/AccountSecret.h"
#include "server/core/Ids.h"

namespace server {

GamesPlatform::GamesPlatform(Database& db, const ServerClock& clock, bool enabled)
    : db_(db), clock_(clock), enabled_(enabled), signer_(randomHex(32)) {}

bool GamesPlatform::knownPlatform(std::string_view platform) { return platform == "google" || platform == "apple"; }

bool GamesPlatform::validPlayerId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    for (const char c : id) {
        // Bytes above ASCII fail either way: where char is signed they are negative and fall under
        // the first test, elsewhere they exceed '~'.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

std::optional<std::string> GamesPlatform::issueIdentity(const std::string& platform, const std::string& playerId,
                                                        const std::string& secret) {
    if (!enabled_ || !knownPlatform(platform) || !validPlayerId(playerId) || !validAccountSecret(secret)) {
        return std::nullopt;
    }
    Statement known = db_.prepare("SELECT secret_hash FROM platform_accounts WHERE platform = ? AND player_id = ?");
    known.bindAll(platform, playerId);
    if (known.step()) {
        if (!secretMatches(secret, known.text(0))) return std::nullopt;
    } else {
        db_.prepare("INSERT INTO platform_accounts (platform, player_id, secret_hash) VALUES (?, ?, ?)")
            .bindAll(platform, playerId, accountSecretDigest(secret))
            .run();
    }
    // The clock counts seconds, so the ten minutes are converted to 600 first.
    const auto expires = clock_.unixSeconds() + std::chrono::seconds(kIdentityLifetime).count();
    return signer_.sign({playerId, platform, expires, 0});
}

std::optional<std::string> GamesPlatform::subjectOf(const std::string& platform, std::string_view identity) const {
    if (!enabled_) return std::nullopt;
    auto claims = signer_.verify(identity, clock_.unixSeconds());
    // An identity issued for "google" is refused for "apple", even when both have a player with
    // the same id.
    if (!claims || claims->username != platform) return std::nullopt;
    return std::move(claims->userId);
}

}  // namespace server
