/*
 * Writes the profile's numbers and the friend request badge into the menu's header, skipping
 * elements that are not set.
 */
#include "menu/MainMenuHUD.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MenuTexts.h"
#include "menu/MyUtilities.h"

#include <algorithm>
#include <cmath>

void MainMenuHUD::updateInfoProfile(float fillAmount, int level) {
    // A profile without a level target divides by zero.
    if (levelFillBar) levelFillBar->fillAmount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
    if (levelText) menu::show(*levelText, menu::text("mainmenu_level") + std::to_string(level));
}

void MainMenuHUD::updateCoins(float amount) {
    if (coinsText) coinsText->text = MyUtilities::coinsToString(amount);
}

void MainMenuHUD::toggleNotification(bool active) {
    if (notification) notification->setActive(active);
}

// 99 shows as "99", 100 as "99+".
void MainMenuHUD::showPendingCount(std::size_t count) {
    toggleNotification(count > 0);
    if (notificationCount) notificationCount->text = count > 99 ? "99+" : std::to_string(count);
}
