#pragma once

// The client's card rules: the deck's types and suits, the evaluation of a four-card hand into a
// combination with a strength, and the comparisons of strengths and of hands card by card.
// Standard library only: the client and the local backend both build it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class CardsHelper {
public:
    CardsHelper() = delete;

    // Rank, lowest first; a card's strength is its value plus one.
    enum class CardType : std::int32_t { Nine = 0, Ten = 1, Jack = 2, Queen = 3, King = 4, Ace = 5 };

    // Suits have no rank; the values only group cards of one suit.
    enum class CardSuit : std::int32_t { Hearts = 0, Diamonds = 1, Clubs = 2, Spades = 3 };

    // Strongest first; a combination's main strength is 5 minus its value.
    enum class CardCombination : std::int32_t {
        Carre = 0,
        Flush = 1,
        ThreeOfAKind = 2,
        TwoPairs = 3,
        Pair = 4,
        HighCard = 5,
    };

    // One card as the rules see it. A cheap value: the rules copy cards into their sorted lists
    // and into CombinationCards, so "the same card" means the same `index`, the card's position
    // in the list the caller built it from. The caller finds its own record again through it.
    class CardData {
    public:
        CardData(CardsHelper::CardType cardType, CardsHelper::CardSuit cardSuit, std::int32_t cardIndex)
            : index(cardIndex), cardType_(cardType), cardSuit_(cardSuit) {}

        CardsHelper::CardType CardType() const { return cardType_; }
        CardsHelper::CardSuit CardSuit() const { return cardSuit_; }

        friend bool operator==(const CardData&, const CardData&) = default;

        std::int32_t index;

    private:
        CardsHelper::CardType cardType_;
        CardsHelper::CardSuit cardSuit_;
    };

    // The result of an evaluation; fixed once built.
    class HandStrength {
    public:
        HandStrength(std::int32_t mainStrength, std::int32_t secondaryStrength, std::vector<CardData> combinationCards)
            : mainStrength_(mainStrength), secondaryStrength_(secondaryStrength),
              combinationCards_(std::move(combinationCards)) {}

        // 0 (high card) to 5 (carre); spelling kept: the name other code and tools know it by.
        std::int32_t MainStrenght() const { return mainStrength_; }
        // The card strength (0 to 6) of the rank that decides between two hands of one combination;
        // spelling kept: the name other code and tools know it by.
        std::int32_t SecondaryStrenght() const { return secondaryStrength_; }
        // The cards of the combination, in the order the matching rule gives.
        const std::vector<CardData>& CombinationCards() const { return combinationCards_; }

        // Main strength first, then secondary.
        friend bool operator>(const HandStrength& hs1, const HandStrength& hs2);
        // Main strength only: two hands of one combination are never less than each other.
        // Not the mirror of operator>, on purpose; do not use it as a sort order.
        friend bool operator<(const HandStrength& hs1, const HandStrength& hs2);
        // Both strengths equal.
        static bool Same(const HandStrength& hs1, const HandStrength& hs2);

    private:
        std::int32_t mainStrength_;
        std::int32_t secondaryStrength_;
        std::vector<CardData> combinationCards_;
    };

    using Hand = std::vector<CardData>;

    // Every operation that takes a hand throws std::invalid_argument for fewer than four cards.
    // A longer hand is judged on its first four sorted positions; the rules whose combination is
    // the whole hand still return every card.

    // The first matching rule of carre, flush, three of a kind, two pairs, pair; else high card.
    // The hand itself is left as it is.
    static HandStrength GetStrengthOfPlayersHand(const Hand& hand);

    // 1 when hand1 has the higher type at the first differing position counted from the top of
    // the type-sorted hands, 2 when hand2 has, -1 when all four positions tie. Suits are ignored.
    static std::int32_t CompareTwoHandsByKicker(const Hand& hand1, const Hand& hand2);

    // The rules, each on a hand already sorted (stably) by type or by suit as its argument says.
    static std::optional<HandStrength> CarreRule(const Hand& sortedByTypeHand);
    static std::optional<HandStrength> FlushRule(const Hand& sortedBySuitHand);
    static std::optional<HandStrength> ThreeOfAKindRule(const Hand& sortedByTypeHand);
    static std::optional<HandStrength> TwoPairsRule(const Hand& sortedByTypeHand);
    static std::optional<HandStrength> PairRule(const Hand& sortedByTypeHand);
    static HandStrength HighCardRule(const Hand& sortedByTypeHand);

    // The type at position 3 of a type-sorted hand.
    static CardType GetHighCard(const Hand& sortedByTypeHand);
    // 1 (Nine) to 6 (Ace); 0 for a value outside the deck.
    static std::int32_t GetCardStrengthFromType(CardType cardType);

    // Wire names ("Nine".."Ace", "Hearts".."Spades"), matched exactly, case included.
    static std::optional<CardType> ParseCardType(std::string_view name);
    static std::optional<CardSuit> ParseCardSuit(std::string_view name);
    // The wire name of a type or suit; empty for a value outside the deck.
    static std::string_view CardTypeName(CardType cardType);
    static std::string_view CardSuitName(CardSuit cardSuit);
};
