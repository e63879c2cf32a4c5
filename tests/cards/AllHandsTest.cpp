/*
 * Ranks every four-card hand of the 24-card deck with CardsHelper and compares the result with a
 * second judge that works by counting. Each hand is tried in deck order and reversed, because the
 * order of the cards in the combination is compared too. checkHand first tests ranges and indexes,
 * then asks judge for the expected values.
 */
#include "tests/cards/CardsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

namespace {

// `main` runs from 0 to 5: high card, pair, two pairs, three of a kind, one suit, four of a kind.
// `combination` must match card by card, in order.
struct Expected {
    std::int32_t main;
    std::int32_t secondary;
    CardsHelper::Hand combination;
};

// Ranks count from 0 and strengths from 1, so the six ranks give 1 to 6.
std::int32_t strengthOf(T type) { return static_cast<std::int32_t>(type) + 1; }

// An independent judge that counts ranks instead of reading sorted positions.
Expected judge(const CardsHelper::Hand& hand) {
    std::array<int, 6> count{};
    for (const auto& card : hand) ++count[static_cast<std::size_t>(card.CardType())];
    auto cardsWhere = [&](const std::function<bool(const CardsHelper::CardData&)>& keep) {
        CardsHelper::Hand cards;
        std::copy_if(hand.begin(), hand.end(), std::back_inserter(cards), keep);
        // Stable, so cards of equal rank keep their order in the hand: ranks 3, 1, 3, 1 come out
        // as positions 1, 3, 0, 2.
        std::stable_sort(cards.begin(), cards.end(),
                         [](const auto& a, const auto& b) { return a.CardType() < b.CardType(); });
        return cards;
    };
    auto typesWithCount = [&](int n) {
        std::vector<T> types;
        // Goes up from the lowest rank, so with two pairs the second entry is the higher one.
        for (std::size_t t = 0; t < count.size(); ++t) {
            if (count[t] == n) types.push_back(static_cast<T>(t));
        }
        return types;
    };
    const auto all = [](const auto&) { return true; };
    const T highest = std::max_element(hand.begin(), hand.end(), [](const auto& a, const auto& b) {
                          return a.CardType() < b.CardType();
                      })->CardType();
    const bool oneSuit = std::all_of(hand.begin(), hand.end(),
                                     [&](const auto& c) { return c.CardSuit() == hand.front().CardSuit(); });

    if (auto four = typesWithCount(4); !four.empty()) return {5, strengthOf(four[0]), cardsWhere(all)};
    // The cards stay in the order dealt, unlike the sorted ones of the other cases. One suit means
    // four different ranks here, so this must come before the high card at the end, which would
    // match as well.
    if (oneSuit) return {4, strengthOf(highest), hand};
    if (auto three = typesWithCount(3); !three.empty()) {
        return {3, strengthOf(three[0]), cardsWhere([&](const auto& c) { return c.CardType() == three[0]; })};
    }
    const auto pairs = typesWithCount(2);
    // The higher pair decides: pairs of ranks 1 and 3 give a secondary strength of 4.
    if (pairs.size() == 2) return {2, strengthOf(pairs[1]), cardsWhere(all)};
    if (pairs.size() == 1) {
        return {1, strengthOf(pairs[0]), cardsWhere([&](const auto& c) { return c.CardType() == pairs[0]; })};
    }
    return {0, strengthOf(highest), cardsWhere([&](const auto& c) { return c.CardType() == highest; })};
}

CardsHelper::Hand deck() {
    std::vector<Card> cards;
    for (std::int32_t t = 0; t < 6; ++t) {
        for (std::int32_t s = 0; s < 4; ++s) cards.emplace_back(static_cast<T>(t), static_cast<S>(s));
    }
    return makeHand(cards);
}

void checkHand(const CardsHelper::Hand& hand) {
    const CardsHelper::HandStrength strength = CardsHelper::GetStrengthOfPlayersHand(hand);
    EXPECT_GE(strength.MainStrenght(), 0);
    EXPECT_LE(strength.MainStrenght(), 5);
    EXPECT_GE(strength.SecondaryStrenght(), 0);
    EXPECT_LE(strength.SecondaryStrenght(), 6);
    ASSERT_FALSE(strength.CombinationCards().empty());
    for (const auto& card : strength.CombinationCards()) {
        // ASSERT, because the index is used as a subscript right below.
        ASSERT_GE(card.index, 0);
        ASSERT_LT(static_cast<std::size_t>(card.index), hand.size());
        EXPECT_EQ(card, hand[static_cast<std::size_t>(card.index)]) << "not a card of the hand";
    }
    const Expected expected = judge(hand);
    EXPECT_EQ(strength.MainStrenght(), expected.main);
    EXPECT_EQ(strength.SecondaryStrenght(), expected.secondary);
    EXPECT_EQ(strength.CombinationCards(), expected.combination);
}

TEST(AllHands, EveryFourCardHandOfTheDeckIsJudgedSoundlyInAnyOrder) {
    const CardsHelper::Hand cards = deck();
    std::size_t hands = 0;
    // Each index starts above the one before it, so a set of four cards comes up once.
    for (std::size_t a = 0; a < cards.size(); ++a) {
        for (std::size_t b = a + 1; b < cards.size(); ++b) {
            for (std::size_t c = b + 1; c < cards.size(); ++c) {
                for (std::size_t d = c + 1; d < cards.size(); ++d) {
                    const std::array<const CardsHelper::CardData*, 4> picked{&cards[a], &cards[b], &cards[c], &cards[d]};
                    // Deck order (already sorted) and reversed, so the rules' own sorting is exercised.
                    for (bool reversed : {false, true}) {
                        std::vector<Card> chosen;
                        // Built anew from rank and suit, since checkHand needs indexes within
                        // these four cards, not within the deck.
                        for (const auto* card : picked) chosen.emplace_back(card->CardType(), card->CardSuit());
                        if (reversed) std::reverse(chosen.begin(), chosen.end());
                        const CardsHelper::Hand hand = makeHand(chosen);
                        SCOPED_TRACE(::testing::PrintToString(hand));
                        ASSERT_NO_THROW(checkHand(hand));
                        // A failed ASSERT in checkHand leaves only checkHand, so the loops have to
                        // be stopped here.
                        if (HasFailure()) return;  // one bad hand is enough to read
                    }
                    ++hands;
                }
            }
        }
    }
    // 24 * 23 * 22 * 21 / 24 = 10626; a hand and its reverse count once.
    EXPECT_EQ(hands, 10626u);
}

}  // namespace
