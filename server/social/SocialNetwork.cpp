/*
 * Keeps accounts, mutual friends lists and access tokens in the database, with no copy in memory.
 * issueToken writes the account, its list and a new token in one transaction. verify hashes the
 * token it is given and looks for that digest, since the table holds only the token's SHA-256 and
 * the plain token leaves only as issueToken's result. friendsOf reads the lists issueToken stored.
 */
#include "server/social/SocialNetwork.h"

#include "server/auth/AccountSecret.h"
#include "server/auth/Digest.h"
#include "server/core/Ids.h"

namespace server {

std::optional<std::string> SocialNetwork::issueToken(const SocialIdentity& identity, const std::string& secret,
                                                     const std::optional<std::vector<std::string>>& friends) {
    if (!enabled_ || !validAccountSecret(secret) || (friends && friends->size() > kMaxFriends)) return std::nullopt;
    const auto now = clock_.unixSeconds();
    Database::Transaction transaction(db_);
    {
        // The block ends this handle, and so resets the SELECT, before the later statements run.
        // On the early return it is also destroyed before `transaction`, which then rolls back.
        Statement known = db_.prepare("SELECT secret_hash FROM social_accounts WHERE social_id = ?");
        known.bind(1, identity.id);
        if (known.step()) {
            // An account made before secrets existed has none: nobody owns it any more.
            if (known.isNull(0) || !secretMatches(secret, known.text(0))) return std::nullopt;
            db_.prepare("UPDATE social_accounts SET name = ? WHERE social_id = ?").bindAll(identity.name, identity.id).run();
        } else {
            db_.prepare("INSERT INTO social_accounts (social_id, name, secret_hash) VALUES (?, ?, ?)")
                .bindAll(identity.id, identity.name, accountSecretDigest(secret))
                .run();
        }
    }
    db_.prepare("DELETE FROM social_tokens WHERE expires_at <= ?").bind(1, now).run();
    // No list leaves the stored one alone, while an empty list clears it.
    if (friends) {
        db_.prepare("DELETE FROM social_friends WHERE social_id = ?").bind(1, identity.id).run();
        for (const auto& friendId : *friends) {
            // An account is never its own friend, and an id given twice is stored once through ON
            // CONFLICT.
            if (friendId == identity.id) continue;
            db_.prepare("INSERT INTO social_friends (social_id, friend_social_id) VALUES (?, ?) "
                        "ON CONFLICT (social_id, friend_social_id) DO NOTHING")
                .bindAll(identity.id, friendId)
                .run();
        }
    }
    const std::string token = randomHex(32);
    // The lifetime is converted from hours to seconds: a token issued at 1000 gets 1000 + 86400 =
    // 87400. verify accepts it at 87399 and refuses it at 87400, the same second from which the
    // DELETE above removes it.
    db_.prepare("INSERT INTO social_tokens (token_hash, social_id, expires_at) VALUES (?, ?, ?)")
        .bindAll(sha256Hex(token), identity.id, now + std::chrono::seconds(kTokenLifetime).count())
        .run();
    transaction.commit();
    return token;
}

std::optional<SocialIdentity> SocialNetwork::verify(const std::string& token) {
    // The length limit keeps oversized input from being hashed at all.
    if (!enabled_ || token.empty() || token.size() > 256) return std::nullopt;
    Statement row = db_.prepare(
        "SELECT social_accounts.social_id, social_accounts.name FROM social_tokens "
        "JOIN social_accounts ON social_accounts.social_id = social_tokens.social_id "
        "WHERE social_tokens.token_hash = ? AND social_tokens.expires_at > ?");
    row.bindAll(sha256Hex(token), clock_.unixSeconds());
    if (!row.step()) return std::nullopt;
    return SocialIdentity{row.text(0), row.text(1)};
}

std::vector<std::string> SocialNetwork::friendsOf(const std::string& socialId) {
    // A list is only its owner's word: a friendship counts when both sides list each other.
    Statement rows = db_.prepare(
        "SELECT mine.friend_social_id FROM social_friends AS mine "
        "JOIN social_friends AS theirs ON theirs.social_id = mine.friend_social_id "
        "AND theirs.friend_social_id = mine.social_id "
        "WHERE mine.social_id = ? ORDER BY mine.friend_social_id");
    rows.bind(1, socialId);
    std::vector<std::string> friends;
    while (rows.step()) friends.push_back(rows.text(0));
    return friends;
}

}  // namespace server
