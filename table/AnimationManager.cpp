#include "AnimationManager.h"

#include "engine/Engine.h"
#include "table/ScenePosition.h"

#include <algorithm>

namespace {
// Frame durations summed in floating point may fall a hair short of the flight time.
constexpr double timeTolerance = 1e-6;
// A flying coin spins, so that a stream of them reads as coins thrown, not as one sliding disc.
constexpr float coinTurnsPerSecond = 1.5f;
}  // namespace

void AnimationManager::animateCard(engine::Vec2 from, engine::Vec2 to, Callback callback) {
    engine::Node* card = references.card;
    if (!card) {
        engine().log().error("AnimationManager has no card to deal");
        return;
    }
    table::setScenePosition(*card, from);
    card->setActive(true);
    startRoutine(moveTowardsTimed(*card, to, settings.animationTime, std::move(callback)));
}

void AnimationManager::animateCoins(engine::Vec2 from, engine::Vec2 to, Callback callback) {
    const auto& coins = references.animatedCoins;
    std::size_t last = coins.size();  // the callback rides on the last coin there is
    for (std::size_t i = coins.size(); i-- > 0;)
        if (coins[i]) {
            last = i;
            break;
        }
    for (std::size_t i = 0; i < coins.size(); ++i) {
        engine::Node* coin = coins[i];
        if (!coin) continue;
        table::setScenePosition(*coin, from);
        coin->setActive(true);
        const float time = settings.animationTime + settings.delay * static_cast<float>(i);
        startRoutine(moveTowardsTimed(*coin, to, time, i == last ? callback : Callback{}, coinTurnsPerSecond * time));
    }
}

engine::Routine AnimationManager::moveTowardsTimed(engine::Node& item, engine::Vec2 endPosition, float timeToMove,
                                                   Callback callback, float turns) {
    const engine::Vec2 start = table::scenePosition(item);
    const float restingRotation = item.rotation;
    double timer = 0;
    while (timer + timeTolerance < timeToMove) {
        co_await engine::nextFrame();
        timer += engine().deltaTime();
        const float t = static_cast<float>(std::clamp(timer / timeToMove, 0.0, 1.0));
        const engine::Vec2 at{start.x + (endPosition.x - start.x) * t, start.y + (endPosition.y - start.y) * t};
        table::setScenePosition(item, at);
        if (turns != 0) item.rotation = restingRotation - 360.0f * turns * t;  // clockwise
    }
    table::setScenePosition(item, endPosition);
    item.rotation = restingRotation;
    item.setActive(false);
    if (callback) callback();
}
