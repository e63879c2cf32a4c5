#pragma once

#include "cards/CardsHelper.h"

#include <ostream>
#include <utility>
#include <vector>

using T = CardsHelper::CardType;
using S = CardsHelper::CardSuit;
using Card = std::pair<T, S>;

// A hand whose cards carry their position in the list as index, as the table builds it.
inline CardsHelper::Hand makeHand(const std::vector<Card>& cards) {
    CardsHelper::Hand hand;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        hand.emplace_back(cards[i].first, cards[i].second, static_cast<std::int32_t>(i));
    }
    return hand;
}

inline void PrintTo(const CardsHelper::CardData& card, std::ostream* os) {
    *os << CardsHelper::CardTypeName(card.CardType()) << " of " << CardsHelper::CardSuitName(card.CardSuit()) << " #"
        << card.index;
}
