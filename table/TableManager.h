#pragma once
// The table's centre display, which shows the pending offer or counter-offer with its amount and
// two icons, and the two arrows that point at the master's and the slave's seat.

#include "engine/Component.h"
#include "table/IconsDataFile.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

class TableManager : public engine::Component {
public:
    struct References {
        engine::Node* masterArrow = nullptr;
        engine::Node* slaveArrow = nullptr;
        engine::Node* offerPanel = nullptr;  // the centre display; also where flights start and end
        engine::Image* coinIcon = nullptr;
        engine::Image* signIcon = nullptr;
        engine::Text* coinsText = nullptr;
    };
    References references;

    void showCoinsOffer(int amount);
    void showCoinsCounterOffer(int amount);
    void hideOfferPanel();
    // `player` is the seat widget's node.
    void moveMasterArrow(const engine::Node& player);
    void moveSlaveArrow(const engine::Node& player);
    void hideArrows();

private:
    void showCoins(int amount, IconID coinIcon, IconID signIcon);
    // Turns `arrow` so that its right-hand axis points at `player`; it stays where it is.
    static void moveArrow(engine::Node& arrow, const engine::Node& player);
};
