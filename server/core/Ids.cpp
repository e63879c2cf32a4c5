/*
 * Draws ids and secrets from OpenSSL's generator, as raw bytes, hex or letters, and single UUIDs
 * from Boost's. UuidSequence asks OpenSSL only for a seed and then runs on its own engine.
 */
#include "server/core/Ids.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <openssl/rand.h>

#include <random>
#include <stdexcept>

namespace server {

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // A failure throws, so the zero-filled string is never handed out as random.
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
        // A plain char may be negative, and shifting it would index before `digits`.
        const auto b = static_cast<unsigned char>(c);
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0x0f]);
    }
    return hex;
}

std::string randomHex(std::size_t bytes) { return toHex(randomBytes(bytes)); }

std::string newUuid() { return boost::uuids::to_string(boost::uuids::random_generator()()); }

struct UuidSequence::Generator {
    // Must stay declared before `generate`, which refers to it. The heap allocation keeps that
    // reference good when a UuidSequence is moved.
    std::mt19937_64 engine;
    boost::uuids::basic_random_generator<std::mt19937_64> generate{engine};

    static std::uint64_t seed() {
        std::uint64_t value = 0;
        for (const char c : randomBytes(sizeof value)) value = (value << 8) | static_cast<unsigned char>(c);
        return value;
    }
    Generator() : engine(seed()) {}
};

UuidSequence::UuidSequence() : generator_(std::make_unique<Generator>()) {}
UuidSequence::~UuidSequence() = default;
UuidSequence::UuidSequence(UuidSequence&&) noexcept = default;
UuidSequence& UuidSequence::operator=(UuidSequence&&) noexcept = default;

std::string UuidSequence::next() { return boost::uuids::to_string(generator_->generate()); }

void UuidSequence::appendNext(std::string& out) {
    static constexpr char digits[] = "0123456789abcdef";
    const boost::uuids::uuid id = generator_->generate();
    std::size_t at = out.size();
    // Fills in the dashes at once: 32 digits and 4 dashes. The loop then steps over offsets 8, 13,
    // 18 and 23.
    out.resize(at + 36, '-');
    for (std::size_t i = 0; i < id.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) ++at;
        out[at++] = digits[id.data[i] >> 4];
        out[at++] = digits[id.data[i] & 0x0f];
    }
}

std::string randomLetters(std::size_t count) {
    std::string letters;
    letters.reserve(count);
    while (letters.size() < count) {
        for (const char c : randomBytes(count)) {
            const auto b = static_cast<unsigned char>(c);
            // 26 * 9 is 234; the bytes 234 to 255 would give "a" to "v" one chance more than "w"
            // to "z". Skipped bytes can leave the string short, hence the outer loop.
            if (b >= 26 * 9) continue;  // keeps the letters uniform
            letters.push_back(static_cast<char>('a' + b % 26));
            if (letters.size() == count) break;
        }
    }
    return letters;
}

}  // namespace server
