#pragma once
// Unpredictable identifiers and secrets from the system's cryptographic generator. They are not
// tied to --seed: a restarted server with the same seed must not hand out ids that exist.

#include <cstddef>
#include <string>

namespace zembrik::server {

std::string randomBytes(std::size_t count);
std::string newUuid();                       // version 4, lower case
std::string randomHex(std::size_t bytes);    // 2 * bytes characters
std::string randomLetters(std::size_t count);  // a-z
std::string toHex(const std::string& bytes);

}  // namespace zembrik::server
