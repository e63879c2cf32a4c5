#pragma once
// The card faces by suit and type, as the card records name them ("Hearts", "Ace").

#include "engine/Component.h"

#include <memory>
#include <string>
#include <vector>

struct CardTypeData {
    std::string id;      // the card type (rank), e.g. "Ace"
    std::string sprite;  // the face's picture
};

struct SuitData {
    std::string id;  // the suit, e.g. "Hearts"
    std::vector<CardTypeData> cards;
};

class CardsDataFile : public engine::Component {
public:
    std::vector<SuitData> set;

    // The face of the first suit named `suit` and, in it, the first type named `type` (exact
    // comparison); empty when either is missing.
    [[nodiscard]] std::string getSpriteById(const std::string& suit, const std::string& type) const;

    // Every card of the deck, its face at "<folder>/<Suit>_<Type>.svg".
    static std::vector<SuitData> deckInFolder(const std::string& folder);

    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override {
        auto copy = std::make_unique<CardsDataFile>();
        copy->set = set;
        return copy;
    }
};
