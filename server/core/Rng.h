#pragma once
// The game's random source. With --seed the same seed gives the same deals, bots and names, so
// tests are repeatable. Identifiers, tokens and secrets never come from here (see Ids.h).

#include <cstdint>
#include <optional>
#include <random>

namespace server {

class Rng {
public:
    // No seed: one drawn from the system.
    explicit Rng(std::optional<std::uint64_t> seed = std::nullopt);

    // A whole number in [low, high].
    std::int64_t uniform(std::int64_t low, std::int64_t high);
    std::mt19937_64& engine() { return engine_; }

private:
    std::mt19937_64 engine_;
};

}  // namespace server
