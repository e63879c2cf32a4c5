#pragma once
// Positions and rotations in the scene's frame. A node's own position and rotation are relative
// to its parent; flights and arrows need them across branches of the tree.

#include "engine/Node.h"

namespace table {

[[nodiscard]] engine::Vec2 scenePosition(const engine::Node& node);
[[nodiscard]] float sceneRotation(const engine::Node& node);  // degrees, counter-clockwise on screen
void setScenePosition(engine::Node& node, engine::Vec2 position);
void setSceneRotation(engine::Node& node, float degrees);

}  // namespace table
