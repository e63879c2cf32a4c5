#pragma once
// The menu's header: the player's picture, level bar, level, id and coins, and the badge of
// pending friend requests. `rewardPanel` holds the countdown reward (rewards/RewardPanel).

#include "engine/Component.h"

#include <cstddef>

namespace engine {
class Image;
class Node;
class RawImage;
class Text;
}  // namespace engine

class MainMenuHUD : public engine::Component {
public:
    engine::RawImage* profileImage = nullptr;
    engine::Image* levelFillBar = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* userIDText = nullptr;
    engine::Text* coinsText = nullptr;
    engine::Node* rewardPanel = nullptr;
    engine::Node* notification = nullptr;
    engine::Text* notificationCount = nullptr;  // the badge's number, when it has one

    // "Level: 5"; the bar filled to `fillAmount` (kept within 0 to 1).
    void updateInfoProfile(float fillAmount, int level);
    void updateCoins(float amount);
    void toggleNotification(bool active);
    // The badge with the number of requests that wait; hidden at none.
    void showPendingCount(std::size_t count);
};
