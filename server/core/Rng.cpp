/*
 * Wraps one 64-bit Mersenne Twister, seeded by the caller or else by the system. Every draw
 * advances it, so a seeded run repeats only if its draws come in the same order.
 */
#include "server/core/Rng.h"

#include <stdexcept>

namespace server {

namespace {
std::uint64_t systemSeed() {
    std::random_device device;
    // The device gives 32 bits a call, so two calls fill the seed's high and low halves.
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}
}  // namespace

Rng::Rng(std::optional<std::uint64_t> seed) : engine_(seed ? *seed : systemSeed()) {}

std::int64_t Rng::uniform(std::int64_t low, std::int64_t high) {
    if (high < low) throw std::invalid_argument("Rng::uniform: high is below low");
    return std::uniform_int_distribution<std::int64_t>(low, high)(engine_);
}

}  // namespace server
