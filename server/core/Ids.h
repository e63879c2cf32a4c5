#pragma once
// Unpredictable identifiers and secrets from the system's cryptographic generator. They are not
// tied to --seed: a restarted server with the same seed must not hand out ids that exist.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace server {

std::string randomBytes(std::size_t count);
std::string newUuid();                       // version 4, lower case
std::string randomHex(std::size_t bytes);    // 2 * bytes characters
std::string randomLetters(std::size_t count);  // a-z
std::string toHex(const std::string& bytes);

// Version-4 UUIDs from a fast generator seeded by the system's one: unique, but guessable by
// whoever saw earlier ones, so for labels (notification ids), never for secrets. One thread.
class UuidSequence {
public:
    UuidSequence();
    std::string next();
    // The next one, appended to `out` (36 characters).
    void appendNext(std::string& out);

    ~UuidSequence();
    UuidSequence(UuidSequence&&) noexcept;
    UuidSequence& operator=(UuidSequence&&) noexcept;

private:
    struct Generator;  // Boost.Uuid's, kept out of this header
    std::unique_ptr<Generator> generator_;
};

}  // namespace server
