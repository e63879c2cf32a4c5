/*
 * Builds the deck in a fixed order, shuffles it with the table's random source, and turns hands
 * into the rules' form or into text. The shuffle starts from the order fullDeck() builds, so
 * changing that order changes what a given seed deals.
 */
#include "server/game/Deck.h"

#include <utility>

namespace server::game {

Deck fullDeck() {
    Deck deck;
    deck.reserve(24);
    for (int suit = 0; suit < 4; ++suit) {
        for (int type = 0; type < 6; ++type) {
            // The casts rely on the card enums numbering types 0 to 5 and suits 0 to 3.
            deck.push_back({static_cast<CardsHelper::CardType>(type), static_cast<CardsHelper::CardSuit>(suit)});
        }
    }
    return deck;
}

Deck shuffledDeck(GameRng& rng) {
    Deck deck = fullDeck();
    for (std::size_t i = deck.size() - 1; i > 0; --i) {
        // j may equal i, leaving a card in place; without that some orders could never come up.
        const auto j = static_cast<std::size_t>(rng.below(i + 1));
        std::swap(deck[i], deck[j]);
    }
    return deck;
}

CardsHelper::Hand toCardData(const Hand& hand) {
    CardsHelper::Hand data;
    data.reserve(hand.size());
    for (std::size_t i = 0; i < hand.size(); ++i) {
        data.emplace_back(hand[i].type, hand[i].suit, static_cast<std::int32_t>(i));
    }
    return data;
}

std::string describe(const Hand& hand) {
    std::string text;
    for (const Card& card : hand) {
        if (!text.empty()) text += ", ";
        text += CardsHelper::CardTypeName(card.type);
        text += " of ";
        text += CardsHelper::CardSuitName(card.suit);
    }
    return text;
}

}  // namespace server::game
