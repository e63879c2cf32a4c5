/*
 * Fills one wheel slot with its coins and picture and switches its win highlight on and off; a
 * scene part left unset is skipped.
 */
#include "rewards/Prize.h"

#include "engine/Node.h"
#include "engine/Ui.h"

void Prize::setData(int coins, const std::string& iconSprite) {
    bonus = coins;
    if (text) text->text = "+" + std::to_string(coins);
    if (icon) icon->sprite = iconSprite;
}

void Prize::select() {
    if (selected) selected->setActive(true);
    const engine::Color white{1, 1, 1, 1};
    if (text) text->color = white;
    if (icon) icon->color = white;
}

void Prize::reset() {
    if (selected) selected->setActive(false);
}
