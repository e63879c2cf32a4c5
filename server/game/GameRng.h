#pragma once
// The rules' random source: a seeded Mersenne Twister (its output is fixed by the standard) with
// our own range reduction, because the standard distributions differ between libraries and a
// seed must give the same deals and bots everywhere.

#include <cstdint>
#include <random>

namespace server::game {

class GameRng {
public:
    explicit GameRng(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, bound); bound must be at least 1.
    std::uint64_t below(std::uint64_t bound);
    // Uniform in [low, high].
    std::int64_t between(std::int64_t low, std::int64_t high);
    // A new seed for a child source (one per table).
    std::uint64_t next() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

}  // namespace server::game
