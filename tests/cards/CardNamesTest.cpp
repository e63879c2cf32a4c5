/*
 * Checks the numbering of card types and suits, their names in both directions, the strength of
 * each type and the equality of card values. Two constant tables hold the expected rows, and the
 * table-driven tests compare each column with what CardsHelper returns. The other tests try
 * numbers and spellings outside those tables. No test changes shared state, so they can run in any
 * order.
 */
#include "tests/cards/CardsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Strength is the value plus one in each row of the table, which leaves 0 free to mean that a
// number is no card type.
struct TypeRow {
    T type;
    std::int32_t value;
    std::string_view name;
    std::int32_t strength;
};

const std::vector<TypeRow> kTypes = {
    {T::Nine, 0, "Nine", 1}, {T::Ten, 1, "Ten", 2},   {T::Jack, 2, "Jack", 3},
    {T::Queen, 3, "Queen", 4}, {T::King, 4, "King", 5}, {T::Ace, 5, "Ace", 6},
};

struct SuitRow {
    S suit;
    std::int32_t value;
    std::string_view name;
};

const std::vector<SuitRow> kSuits = {
    {S::Hearts, 0, "Hearts"}, {S::Diamonds, 1, "Diamonds"}, {S::Clubs, 2, "Clubs"}, {S::Spades, 3, "Spades"}};

static_assert(sizeof(CardsHelper::CardType) == 4 && sizeof(CardsHelper::CardSuit) == 4 &&
              sizeof(CardsHelper::CardCombination) == 4);

TEST(CardTypes, ValueNameAndStrength) {
    for (const auto& row : kTypes) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(static_cast<std::int32_t>(row.type), row.value);
        EXPECT_EQ(CardsHelper::CardTypeName(row.type), row.name);
        EXPECT_EQ(CardsHelper::ParseCardType(row.name), row.type);
        EXPECT_EQ(CardsHelper::GetCardStrengthFromType(row.type), row.strength);
    }
}

TEST(CardNames, ValuesOutsideTheDeckHaveNoStrengthAndNoName) {
    // One below the range, the first number past Ace (5) and one far away. Suits end at 3, so
    // their list further down uses 4 as its first number past the end.
    for (std::int32_t value : {-1, 6, 100}) {
        EXPECT_EQ(CardsHelper::GetCardStrengthFromType(static_cast<T>(value)), 0) << value;
        EXPECT_EQ(CardsHelper::CardTypeName(static_cast<T>(value)), "") << value;
    }
    for (std::int32_t value : {-1, 4, 100}) EXPECT_EQ(CardsHelper::CardSuitName(static_cast<S>(value)), "") << value;
}

TEST(CardSuits, ValueAndName) {
    for (const auto& row : kSuits) {
        SCOPED_TRACE(std::string(row.name));
        EXPECT_EQ(static_cast<std::int32_t>(row.suit), row.value);
        EXPECT_EQ(CardsHelper::CardSuitName(row.suit), row.name);
        EXPECT_EQ(CardsHelper::ParseCardSuit(row.name), row.suit);
    }
}

TEST(CardNames, OnlyExactNamesParse) {
    // Parsing respects case, trims no spaces and accepts neither a longer word nor a name of the
    // other kind. A name that fails to parse gives an empty optional.
    for (std::string_view bad : {"", "nine", "ACE", "Ace ", " Ace", "Joker", "Nines", "Hearts"}) {
        EXPECT_FALSE(CardsHelper::ParseCardType(bad).has_value()) << '"' << bad << '"';
    }
    for (std::string_view bad : {"", "hearts", "SPADES", "Club", "Clubs ", "Ace"}) {
        EXPECT_FALSE(CardsHelper::ParseCardSuit(bad).has_value()) << '"' << bad << '"';
    }
}

TEST(CardData, CarriesItsFieldsAndComparesByAllThree) {
    // Each unequal card below differs in one field, so an equality that skipped index, suit or
    // type would fail the matching check.
    const CardsHelper::CardData card(T::Queen, S::Diamonds, 2);
    EXPECT_EQ(card.CardType(), T::Queen);
    EXPECT_EQ(card.CardSuit(), S::Diamonds);
    EXPECT_EQ(card.index, 2);
    EXPECT_EQ(card, CardsHelper::CardData(T::Queen, S::Diamonds, 2));
    EXPECT_NE(card, CardsHelper::CardData(T::Queen, S::Diamonds, 3));
    EXPECT_NE(card, CardsHelper::CardData(T::Queen, S::Hearts, 2));
    EXPECT_NE(card, CardsHelper::CardData(T::King, S::Diamonds, 2));
}

}  // namespace
