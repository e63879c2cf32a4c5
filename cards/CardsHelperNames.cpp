/*
 * Converts card types and suits to their names and back. Both directions read the same two tables
 * through one template each, so a name produced here parses back to the same value, and unknown
 * input gives an empty result instead of an exception.
 */
#include "cards/CardsHelper.h"

#include <array>
#include <cstddef>

// The wire spells types and suits by these names; a position in each array is the enumeration value.
namespace {

constexpr std::array<std::string_view, 6> kTypeNames{"Nine", "Ten", "Jack", "Queen", "King", "Ace"};
constexpr std::array<std::string_view, 4> kSuitNames{"Hearts", "Diamonds", "Clubs", "Spades"};

template <typename Enum, std::size_t N>
std::optional<Enum> parse(const std::array<std::string_view, N>& names, std::string_view name) {
    // "Queen" matches at i = 3 and becomes CardType::Queen; "queen" matches nothing and ends in
    // nullopt.
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

template <typename Enum, std::size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, Enum value) {
    const auto i = static_cast<std::int32_t>(value);
    // An enumeration can hold a value cast from any integer, so -1 or 6 must not index the table.
    if (i < 0 || static_cast<std::size_t>(i) >= N) return {};
    return names[static_cast<std::size_t>(i)];
}

}  // namespace

std::optional<CardsHelper::CardType> CardsHelper::ParseCardType(std::string_view name) {
    return parse<CardType>(kTypeNames, name);
}

std::optional<CardsHelper::CardSuit> CardsHelper::ParseCardSuit(std::string_view name) {
    return parse<CardSuit>(kSuitNames, name);
}

std::string_view CardsHelper::CardTypeName(CardType cardType) { return nameOf(kTypeNames, cardType); }

std::string_view CardsHelper::CardSuitName(CardSuit cardSuit) { return nameOf(kSuitNames, cardSuit); }
