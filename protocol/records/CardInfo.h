#pragma once

#include "protocol/wire/Field.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace QuorvexUtilities::ServerLink {

// One card on the wire, inside "got-hand" and a player's revealed hand.
struct CardInfo {
    std::string Type{};  // "Nine" ... "Ace"
    std::string Suit{};  // "Hearts", "Diamonds", "Clubs", "Spades"
    std::int32_t strength = 0;

    static constexpr auto fields() {
        return std::tuple{wire::field("Type", &CardInfo::Type), wire::field("Suit", &CardInfo::Suit),
                          wire::field("strength", &CardInfo::strength)};
    }
    bool operator==(const CardInfo&) const = default;

    // Sign only: negative when this card is the stronger one, so that ascending order puts the
    // highest strength first.
    [[nodiscard]] int CompareTo(const CardInfo& other) const;
};

// For std::stable_sort: highest strength first, equal strengths keep their order.
struct HighestStrengthFirst {
    bool operator()(const CardInfo& a, const CardInfo& b) const { return a.CompareTo(b) < 0; }
};

}  // namespace QuorvexUtilities::ServerLink
