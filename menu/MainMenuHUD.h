#pragma once
// The menu's header: the player's picture, level bar, level, name and coins, and the badge of
// pending friend requests. `rewardPanel` holds the countdown reward (rewards/RewardPanel).

#include "engine/Component.h"

#include <cstddef>
#include <memory>

namespace engine {
class AvatarPainter;
class Image;
class Node;
class RawImage;
class Text;
}  // namespace engine

class MainMenuHUD : public engine::Component {
public:
    engine::RawImage* profileImage = nullptr;
    std::shared_ptr<const engine::AvatarPainter> avatars;  // the picture of a player without one
    engine::Image* levelFillBar = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* nameText = nullptr;  // the player's name; the id is in the profile panel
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
