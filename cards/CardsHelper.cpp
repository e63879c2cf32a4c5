/*
 * Ranks a hand by its best combination. GetStrengthOfPlayersHand sorts copies of the hand by type
 * and by suit, then tries the rules from four of a kind down to the high card and returns the
 * first match. A match holds a main strength for the combination, a secondary strength from the
 * card that ranks it, and the cards that form it. Each rule relies on the sort order its parameter
 * names and does not check it, but does reject a short hand by throwing. Hands can also be
 * compared card by card, apart from their combinations. Nothing is kept between calls.
 */
#include "cards/CardsHelper.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace {

using CardData = CardsHelper::CardData;
using Hand = CardsHelper::Hand;
using HandStrength = CardsHelper::HandStrength;
using CardCombination = CardsHelper::CardCombination;

// A minimum, not an exact size: a longer hand passes the check, but the rules test only positions
// 0 to 3 of the sorted hand.
constexpr std::size_t kHandSize = 4;

// Every rule reads positions 0 to 3; a shorter hand must never reach them.
void requireFullHand(const Hand& hand, const char* operation) {
    if (hand.size() < kHandSize) {
        throw std::invalid_argument(std::string("CardsHelper::") + operation + ": a hand needs at least " +
                                    std::to_string(kHandSize) + " cards, got " + std::to_string(hand.size()));
    }
}

std::int32_t typeValue(const CardData& card) { return static_cast<std::int32_t>(card.CardType()); }
std::int32_t suitValue(const CardData& card) { return static_cast<std::int32_t>(card.CardSuit()); }

// Works on its own copy, so the caller's order is untouched. The lowest type comes first, and the
// stable sort leaves cards of equal type in the order they had.
Hand sortedByType(Hand hand) {
    std::stable_sort(hand.begin(), hand.end(),
                     [](const CardData& a, const CardData& b) { return typeValue(a) < typeValue(b); });
    return hand;
}

// Groups the suits only; within a suit the cards are not in type order.
Hand sortedBySuit(Hand hand) {
    std::stable_sort(hand.begin(), hand.end(),
                     [](const CardData& a, const CardData& b) { return suitValue(a) < suitValue(b); });
    return hand;
}

// Turns the enum order round, so a lower enum value gives a higher strength: 0 becomes 5 and 4
// becomes 1. Reordering CardCombination changes which hand wins.
std::int32_t mainStrengthOf(CardCombination combination) { return 5 - static_cast<std::int32_t>(combination); }

std::int32_t strengthAt(const Hand& sortedByTypeHand, std::size_t position) {
    return CardsHelper::GetCardStrengthFromType(sortedByTypeHand[position].CardType());
}

bool sameTypeAt(const Hand& hand, std::size_t a, std::size_t b) { return hand[a].CardType() == hand[b].CardType(); }

// Copies the cards in the order asked for. Indices are not checked, so callers must first make
// sure the hand is long enough.
Hand positions(const Hand& hand, std::initializer_list<std::size_t> wanted) {
    Hand cards;
    cards.reserve(wanted.size());
    for (std::size_t p : wanted) cards.push_back(hand[p]);
    return cards;
}

}  // namespace

// The secondary strength counts only between equal main strengths, so any higher combination beats
// a lower one whatever its cards.
bool operator>(const HandStrength& hs1, const HandStrength& hs2) {
    if (hs1.MainStrenght() != hs2.MainStrenght()) return hs1.MainStrenght() > hs2.MainStrenght();
    return hs1.SecondaryStrenght() > hs2.SecondaryStrenght();
}

bool operator<(const HandStrength& hs1, const HandStrength& hs2) { return hs1.MainStrenght() < hs2.MainStrenght(); }

// Compares the two strengths and not the cards, so pairs of the same type in different suits are
// the same.
bool CardsHelper::HandStrength::Same(const HandStrength& hs1, const HandStrength& hs2) {
    return hs1.MainStrenght() == hs2.MainStrenght() && hs1.SecondaryStrenght() == hs2.SecondaryStrenght();
}

CardsHelper::HandStrength CardsHelper::GetStrengthOfPlayersHand(const Hand& hand) {
    requireFullHand(hand, "GetStrengthOfPlayersHand");
    const Hand byType = sortedByType(hand);
    const Hand bySuit = sortedBySuit(hand);
    // The order matters because the patterns overlap: four equal types would also pass as three of
    // a kind, two pairs and a pair. The flush rule needs the copy sorted by suit, the others the
    // one sorted by type.
    if (auto s = CarreRule(byType)) return *s;
    if (auto s = FlushRule(bySuit)) return *s;
    if (auto s = ThreeOfAKindRule(byType)) return *s;
    if (auto s = TwoPairsRule(byType)) return *s;
    if (auto s = PairRule(byType)) return *s;
    return HighCardRule(byType);
}

// Returns 1 or 2 for the hand that wins and -1 for a full tie. Type values 1,3,5,6 against 1,4,5,6
// tie at 6 and 5, then 3 loses to 4, so the result is 2. Suits play no part.
std::int32_t CardsHelper::CompareTwoHandsByKicker(const Hand& hand1, const Hand& hand2) {
    requireFullHand(hand1, "CompareTwoHandsByKicker");
    requireFullHand(hand2, "CompareTwoHandsByKicker");
    const Hand sorted1 = sortedByType(hand1);
    const Hand sorted2 = sortedByType(hand2);
    // The test runs before the decrement, so the body sees 3, 2, 1, 0 and the unsigned index is
    // never used after wrapping.
    for (std::size_t i = kHandSize; i-- > 0;) {
        if (typeValue(sorted1[i]) > typeValue(sorted2[i])) return 1;
        if (typeValue(sorted2[i]) > typeValue(sorted1[i])) return 2;
    }
    return -1;
}

std::optional<CardsHelper::HandStrength> CardsHelper::CarreRule(const Hand& sortedByTypeHand) {
    requireFullHand(sortedByTypeHand, "CarreRule");
    // In a sorted hand, equal ends mean that the cards between them are equal too.
    if (!sameTypeAt(sortedByTypeHand, 0, 3)) return std::nullopt;
    return HandStrength(mainStrengthOf(CardCombination::Carre), strengthAt(sortedByTypeHand, 0), sortedByTypeHand);
}

std::optional<CardsHelper::HandStrength> CardsHelper::FlushRule(const Hand& sortedBySuitHand) {
    requireFullHand(sortedBySuitHand, "FlushRule");
    if (sortedBySuitHand[0].CardSuit() != sortedBySuitHand[3].CardSuit()) return std::nullopt;
    // The hand arrives in suit order, so it is sorted again by type to find the highest card at
    // position 3. The cards returned keep the suit order.
    return HandStrength(mainStrengthOf(CardCombination::Flush), strengthAt(sortedByType(sortedBySuitHand), 3),
                        sortedBySuitHand);
}

std::optional<CardsHelper::HandStrength> CardsHelper::ThreeOfAKindRule(const Hand& sortedByTypeHand) {
    requireFullHand(sortedByTypeHand, "ThreeOfAKindRule");
    const std::int32_t main = mainStrengthOf(CardCombination::ThreeOfAKind);
    // Once sorted, three equal cards can only start at position 0, with the odd card above them,
    // or at position 1, with it below.
    if (sameTypeAt(sortedByTypeHand, 0, 1) && sameTypeAt(sortedByTypeHand, 0, 2)) {
        return HandStrength(main, strengthAt(sortedByTypeHand, 0), positions(sortedByTypeHand, {0, 1, 2}));
    }
    if (sameTypeAt(sortedByTypeHand, 1, 2) && sameTypeAt(sortedByTypeHand, 1, 3)) {
        return HandStrength(main, strengthAt(sortedByTypeHand, 1), positions(sortedByTypeHand, {1, 2, 3}));
    }
    return std::nullopt;
}

// Position 3 belongs to the higher pair, which alone sets the secondary strength. Type values
// 1,1,5,5 and 2,2,5,5 therefore come out equal. Four equal types pass as well, so CarreRule has to
// run first.
std::optional<CardsHelper::HandStrength> CardsHelper::TwoPairsRule(const Hand& sortedByTypeHand) {
    requireFullHand(sortedByTypeHand, "TwoPairsRule");
    if (!sameTypeAt(sortedByTypeHand, 0, 1) || !sameTypeAt(sortedByTypeHand, 2, 3)) return std::nullopt;
    return HandStrength(mainStrengthOf(CardCombination::TwoPairs), strengthAt(sortedByTypeHand, 3), sortedByTypeHand);
}

std::optional<CardsHelper::HandStrength> CardsHelper::PairRule(const Hand& sortedByTypeHand) {
    requireFullHand(sortedByTypeHand, "PairRule");
    // With two pairs the lower one would win here; TwoPairsRule runs first.
    for (std::size_t first = 0; first < kHandSize - 1; ++first) {
        if (sameTypeAt(sortedByTypeHand, first, first + 1)) {
            return HandStrength(mainStrengthOf(CardCombination::Pair), strengthAt(sortedByTypeHand, first),
                                positions(sortedByTypeHand, {first, first + 1}));
        }
    }
    return std::nullopt;
}

// Returns a plain value and not an optional because it fits any full hand, which makes it the last
// resort of GetStrengthOfPlayersHand.
CardsHelper::HandStrength CardsHelper::HighCardRule(const Hand& sortedByTypeHand) {
    requireFullHand(sortedByTypeHand, "HighCardRule");
    return HandStrength(mainStrengthOf(CardCombination::HighCard), GetCardStrengthFromType(GetHighCard(sortedByTypeHand)),
                        positions(sortedByTypeHand, {3}));
}

// Takes the last of the four positions, so an unsorted hand would give just whichever card lies
// there.
CardsHelper::CardType CardsHelper::GetHighCard(const Hand& sortedByTypeHand) {
    requireFullHand(sortedByTypeHand, "GetHighCard");
    return sortedByTypeHand[3].CardType();
}

// A type from Nine to Ace gives its enum value plus one, so 3 gives 4, and a value outside that
// range gives 0. The range test relies on Nine being the lowest and Ace the highest card in the
// enum.
std::int32_t CardsHelper::GetCardStrengthFromType(CardType cardType) {
    const auto value = static_cast<std::int32_t>(cardType);
    const bool inDeck = value >= static_cast<std::int32_t>(CardType::Nine) && value <= static_cast<std::int32_t>(CardType::Ace);
    return inDeck ? value + 1 : 0;
}
