#pragma once
// The table scene's nodes and elements as its layout gives them, built in code for tests: every
// path that bindGameScene binds, with distinct places for the seat anchors.

#include "engine/Node.h"

namespace engine {
class Scene;
}

namespace tabletest {

// Seat anchors sit at these places (the anchors' parent is moved too, to prove that seats are
// placed in the scene's frame).
engine::Vec2 anchorPosition(int seat);
inline constexpr engine::Vec2 SEATS_ORIGIN{10, 20};
inline constexpr engine::Vec2 TOP_TEMPLATE_SIZE{200, 200};
inline constexpr engine::Vec2 BOTTOM_TEMPLATE_SIZE{240, 240};
inline constexpr engine::Vec2 CENTRE{0, -40};
inline constexpr int COINS = 5;

// Adds the root "Game" and everything under it.
engine::Node& buildTableTree(engine::Scene& scene);

}  // namespace tabletest
