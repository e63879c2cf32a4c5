#include "server/social/SocialNetwork.h"

#include "server/auth/Digest.h"
#include "server/core/Ids.h"

namespace zembrik::server {

std::string SocialNetwork::issueToken(const SocialIdentity& identity,
                                      const std::optional<std::vector<std::string>>& friends) {
    const auto now = clock_.unixSeconds();
    const std::string token = randomHex(32);
    Database::Transaction transaction(db_);
    db_.prepare("DELETE FROM social_tokens WHERE expires_at <= ?").bind(1, now).run();
    db_.prepare("INSERT INTO social_accounts (social_id, name) VALUES (?, ?) "
                "ON CONFLICT (social_id) DO UPDATE SET name = excluded.name")
        .bindAll(identity.id, identity.name)
        .run();
    if (friends) {
        db_.prepare("DELETE FROM social_friends WHERE social_id = ?").bind(1, identity.id).run();
        for (const auto& friendId : *friends) {
            if (friendId == identity.id) continue;
            db_.prepare("INSERT OR IGNORE INTO social_friends (social_id, friend_social_id) VALUES (?, ?)")
                .bindAll(identity.id, friendId)
                .run();
        }
    }
    db_.prepare("INSERT INTO social_tokens (token_hash, social_id, expires_at) VALUES (?, ?, ?)")
        .bindAll(sha256Hex(token), identity.id, now + std::chrono::seconds(kTokenLifetime).count())
        .run();
    transaction.commit();
    return token;
}

std::optional<SocialIdentity> SocialNetwork::verify(const std::string& token) {
    if (token.empty() || token.size() > 256) return std::nullopt;
    Statement row = db_.prepare(
        "SELECT social_accounts.social_id, social_accounts.name FROM social_tokens "
        "JOIN social_accounts ON social_accounts.social_id = social_tokens.social_id "
        "WHERE social_tokens.token_hash = ? AND social_tokens.expires_at > ?");
    row.bindAll(sha256Hex(token), clock_.unixSeconds());
    if (!row.step()) return std::nullopt;
    return SocialIdentity{row.text(0), row.text(1)};
}

std::vector<std::string> SocialNetwork::friendsOf(const std::string& socialId) {
    Statement rows = db_.prepare(
        "SELECT friend_social_id FROM social_friends WHERE social_id = ? ORDER BY friend_social_id");
    rows.bind(1, socialId);
    std::vector<std::string> friends;
    while (rows.step()) friends.push_back(rows.text(0));
    return friends;
}

}  // namespace zembrik::server
