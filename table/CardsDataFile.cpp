/*
 * Finds card faces by a linear search through the set, and builds a full set of 24 cards, Nine to
 * Ace in four suits.
 */
#include "CardsDataFile.h"

#include "cards/CardsHelper.h"

std::string CardsDataFile::getSpriteById(const std::string& suit, const std::string& type) const {
    for (const auto& s : set) {
        if (s.id != suit) continue;
        for (const auto& card : s.cards)
            if (card.id == type) return card.sprite;
        // The first suit with this id decides; a later entry with the same id is not searched.
        return {};
    }
    return {};
}

std::vector<SuitData> CardsDataFile::deckInFolder(const std::string& folder) {
    using Suit = CardsHelper::CardSuit;
    using Type = CardsHelper::CardType;
    std::vector<SuitData> deck;
    for (Suit suit : {Suit::Hearts, Suit::Diamonds, Suit::Clubs, Suit::Spades}) {
        SuitData data{std::string(CardsHelper::CardSuitName(suit)), {}};
        for (Type type : {Type::Nine, Type::Ten, Type::Jack, Type::Queen, Type::King, Type::Ace}) {
            const std::string name(CardsHelper::CardTypeName(type));
            // Folder "cards" with Hearts and Ace gives "cards/Hearts_Ace.svg".
            data.cards.push_back({name, folder + "/" + data.id + "_" + name + ".svg"});
        }
        deck.push_back(std::move(data));
    }
    return deck;
}
