/*
 * Checks the form of an account secret, digests it, and compares a presented one with the stored
 * digest.
 */
#include "server/auth/AccountSecret.h"

#include "server/auth/Digest.h"

namespace server {

bool validAccountSecret(std::string_view secret) {
    if (secret.size() < 16 || secret.size() > 128) return false;
    for (const char c : secret) {
        // Refuses spaces, control characters and DEL, and bytes above 127 whether char is signed
        // or not.
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

std::string accountSecretDigest(std::string_view secret) { return sha256Hex(secret); }

bool secretMatches(std::string_view secret, std::string_view storedDigest) {
    return !storedDigest.empty() && constantTimeEquals(sha256Hex(secret), storedDigest);
}

}  // namespace server
