/*
 * Issues session and refresh tokens as a pair and verifies the session kind. Two signers with
 * different keys do the work, both fed from one secret that is either given by the caller or kept
 * in the database.
 */
#include "server/auth/SessionTokens.h"

#include "server/auth/Digest.h"
#include "server/core/Ids.h"
#include "server/store/Database.h"

namespace server {

SessionTokens::SessionTokens(const std::string& secret, const ServerClock& clock, std::chrono::seconds sessionLifetime,
                             std::chrono::seconds refreshLifetime)
    : clock_(clock),
      session_(secret),
      refresh_(hmacSha256(secret, "refresh tokens")),
      sessionLifetime_(sessionLifetime),
      refreshLifetime_(refreshLifetime) {}

IssuedTokens SessionTokens::issue(const std::string& userId, const std::string& username,
                                  std::int64_t generation) const {
    // Read once, so both lifetimes count from the same second.
    const auto now = clock_.unixSeconds();
    return {session_.sign({userId, username, now + sessionLifetime_.count(), generation}),
            refresh_.sign({userId, username, now + refreshLifetime_.count(), generation})};
}

std::optional<TokenClaims> SessionTokens::verifySession(std::string_view token) const {
    return session_.verify(token, clock_.unixSeconds());
}

std::string loadOrCreateTokenSecret(Database& db, const std::optional<std::string>& given) {
    // A given secret is used without being stored, so a secret already in the database stays as it
    // is.
    if (given) return *given;
    {
        // The inner scope ends the read statement before the insert below is prepared.
        Statement read = db.prepare("SELECT value FROM server_settings WHERE key = 'token_secret'");
        if (read.step()) return read.text(0);
    }
    const std::string secret = randomHex(32);
    db.prepare("INSERT INTO server_settings (key, value) VALUES ('token_secret', ?)").bind(1, secret).run();
    return secret;
}

}  // namespace server
