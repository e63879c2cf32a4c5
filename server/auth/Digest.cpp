/*
 * Thin wrappers over OpenSSL that hand results back as strings, raw for the HMAC and hex for the
 * plain hash.
 */
#include "server/auth/Digest.h"

#include "server/core/Ids.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace server {

std::string hmacSha256(std::string_view key, std::string_view data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // HMAC returns null on failure and otherwise sets length, 32 for SHA-256.
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), out, &length)) {
        throw std::runtime_error("HMAC-SHA256 failed");
    }
    return std::string(reinterpret_cast<const char*>(out), length);
}

std::string sha256Hex(std::string_view data) {
    unsigned char out[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), out);
    return toHex(std::string(reinterpret_cast<const char*>(out), sizeof out));
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // Texts of different length are told apart at once; for equal lengths CRYPTO_memcmp reads
    // every byte wherever the first difference lies.
    if (a.size() != b.size()) return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
