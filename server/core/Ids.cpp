#include "server/core/Ids.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace server {

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
        throw std::runtime_error("the system's random generator failed");
    }
    return bytes;
}

std::string toHex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0x0f]);
    }
    return hex;
}

std::string randomHex(std::size_t bytes) { return toHex(randomBytes(bytes)); }

std::string newUuid() {
    std::string b = randomBytes(16);
    b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 0x0f) | 0x40);
    b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3f) | 0x80);
    const std::string hex = toHex(b);
    return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
           hex.substr(20, 12);
}

namespace {
// SplitMix64's finalizer: a bijection, so distinct counters give distinct outputs.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

UuidSequence::UuidSequence() {
    const std::string bytes = randomBytes(sizeof seed_);
    seed_ = 0;
    for (const char c : bytes) seed_ = (seed_ << 8) | static_cast<unsigned char>(c);
}

std::string UuidSequence::next() {
    std::string text;
    appendNext(text);
    return text;
}

void UuidSequence::appendNext(std::string& out) {
    static constexpr char digits[] = "0123456789abcdef";
    // One 64-bit counter through the bijection gives the first half; the second half carries the
    // seed, so two servers' sequences differ.
    const std::uint64_t hi = mix(seed_ + ++counter_ * 0x9e3779b97f4a7c15ULL);
    const std::uint64_t lo = mix(hi ^ seed_);
    unsigned char b[16];
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<unsigned char>(hi >> (56 - 8 * i));
        b[8 + i] = static_cast<unsigned char>(lo >> (56 - 8 * i));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    std::size_t at = out.size();
    out.resize(at + 36, '-');
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) ++at;
        out[at++] = digits[b[i] >> 4];
        out[at++] = digits[b[i] & 0x0f];
    }
}

std::string randomLetters(std::size_t count) {
    std::string letters;
    letters.reserve(count);
    while (letters.size() < count) {
        for (const char c : randomBytes(count)) {
            const auto b = static_cast<unsigned char>(c);
            if (b >= 26 * 9) continue;  // keeps the letters uniform
            letters.push_back(static_cast<char>('a' + b % 26));
            if (letters.size() == count) break;
        }
    }
    return letters;
}

}  // namespace server
