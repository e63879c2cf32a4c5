/*
 * Drives the table's centre display and the two seat arrows through optional scene references, so
 * an unset reference skips its own part and the rest still works. Both kinds of offer run through
 * showCoins and differ only in their icons, which come from the current game's icon file. The
 * arrows share moveArrow, which turns them before the callers show them.
 */
#include "TableManager.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "table/GameManager.h"
#include "table/IconsDataFile.h"
#include "table/ScenePosition.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

// Gives an empty name when there is no game or its icon file is unset, so showCoins can assign the
// result unchecked.
std::string iconSprite(IconID id) {
    const GameManager* game = GameManager::Instance;
    const IconsDataFile* icons = game ? game->references.iconDataFile : nullptr;
    return icons ? icons->getSpriteById(id) : std::string{};
}

void setShown(engine::Node* node, bool shown) {
    if (node) node->setActive(shown);
}

}  // namespace

void TableManager::showCoins(int amount, IconID coinIcon, IconID signIcon) {
    if (references.coinsText) references.coinsText->text = std::to_string(amount);
    if (references.coinIcon) references.coinIcon->sprite = iconSprite(coinIcon);
    if (references.signIcon) references.signIcon->sprite = iconSprite(signIcon);
    setShown(references.offerPanel, true);
}

void TableManager::showCoinsOffer(int amount) {
    showCoins(amount, IconID::CoinIcon, IconID::Offer);
}

void TableManager::showCoinsCounterOffer(int amount) {
    showCoins(amount, IconID::AskIcon, IconID::CounterOffer);
}

void TableManager::hideOfferPanel() { setShown(references.offerPanel, false); }

void TableManager::moveMasterArrow(const engine::Node& player) {
    if (!references.masterArrow) return;
    moveArrow(*references.masterArrow, player);
    references.masterArrow->setActive(true);
}

void TableManager::moveSlaveArrow(const engine::Node& player) {
    if (!references.slaveArrow) return;
    moveArrow(*references.slaveArrow, player);
    references.slaveArrow->setActive(true);
}

void TableManager::hideArrows() {
    setShown(references.masterArrow, false);
    setShown(references.slaveArrow, false);
}

void TableManager::moveArrow(engine::Node& arrow, const engine::Node& player) {
    const engine::Vec2 from = table::scenePosition(arrow);
    const engine::Vec2 to = table::scenePosition(player);
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // The arrow then keeps its last rotation, and the callers still show it.
    if (dx == 0 && dy == 0) return;  // on the seat itself: no direction to point in
    // Screen y grows downwards and rotation turns counter-clockwise.
    const double degrees = std::atan2(-dy, dx) * 180.0 / std::numbers::pi;
    // A seat straight above the arrow has dx = 0 and, say, dy = -100, so atan2(100, 0) gives 90
    // degrees: a quarter turn from pointing right.
    table::setSceneRotation(arrow, static_cast<float>(degrees));
}
