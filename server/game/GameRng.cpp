/*
 * Draws evenly spread whole numbers straight from the engine's 64-bit output; between() shifts a
 * draw of below() into its range.
 */
#include "server/game/GameRng.h"

#include <cassert>
#include <limits>

namespace server::game {

std::uint64_t GameRng::below(std::uint64_t bound) {
    assert(bound > 0 && "GameRng::below needs a bound of at least 1");
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % bound;
    // For a bound of 10 the limit is 18446744073709551610; the six values from there up would
    // favour 0 to 5, so they are drawn again.
    std::uint64_t value = engine_();
    while (value >= limit) value = engine_();
    return value % bound;
}

std::int64_t GameRng::between(std::int64_t low, std::int64_t high) {
    assert(low <= high && "GameRng::between needs low <= high");
    // Both ends count: -10 to 10 gives a span of 21, and draws of 0 to 20.
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>(below(span));
}

}  // namespace server::game
