#pragma once
// Flights of the table: the dealt card and the coins. Each flight moves its object from one point
// of the scene to another over a fixed time, counted in the frames' durations, then hides it and
// runs the caller's callback.

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/SettingsFields.h"

#include <functional>
#include <vector>

class AnimationManager : public engine::Component {
public:
    using Callback = std::function<void()>;

    struct References {
        std::vector<engine::Node*> animatedCoins;  // used by every coin flight, in this order
        engine::Node* card = nullptr;              // the card of the deal
    };
    struct Settings {
        float animationTime = 0.5f;  // seconds of the card's and the first coin's flight
        float delay = 0.1f;          // extra seconds per further coin
        bool operator==(const Settings&) const = default;
        static constexpr auto fields() {
            using namespace engine::settings;
            return std::tuple{field("animationTime", &Settings::animationTime, Check::nonNegative),
                              field("delay", &Settings::delay, Check::nonNegative)};
        }
    };
    References references;
    Settings settings;

    // Positions are in the scene's frame (see ScenePosition.h).
    void animateCard(engine::Vec2 from, engine::Vec2 to, Callback callback);
    // Every coin starts now from `from`; coin i lands `delay` x i seconds after the first, and
    // `callback` runs when the last one lands. Without coins nothing starts and nothing runs.
    void animateCoins(engine::Vec2 from, engine::Vec2 to, Callback callback);
    // The routine behind both; `item` must outlive it (the flight objects belong to this scene).
    // It turns `turns` times clockwise on the way and lands as it was turned at the start.
    engine::Routine moveTowardsTimed(engine::Node& item, engine::Vec2 endPosition, float timeToMove, Callback callback,
                                     float turns = 0);
};
