/*
 * Converts between a node's parent-relative position and rotation and their scene values by
 * walking up the parents. The setters invert the getters, so a node can be placed in the scene
 * without moving its parent.
 */
#include "ScenePosition.h"

#include <cmath>
#include <numbers>

namespace table {

namespace {

// Screen coordinates grow downwards, so a counter-clockwise turn by a maps (1, 0) to
// (cos a, -sin a).
engine::Vec2 rotate(engine::Vec2 v, float degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    // Turning (1, 0) by 90 degrees gives (0, -1), which is up on the screen.
    return {static_cast<float>(v.x * c + v.y * s), static_cast<float>(-v.x * s + v.y * c)};
}

}  // namespace

float sceneRotation(const engine::Node& node) {
    float total = 0;
    for (const engine::Node* n = &node; n; n = n->parent()) total += n->rotation;
    return total;
}

engine::Vec2 scenePosition(const engine::Node& node) {
    const engine::Node* parent = node.parent();
    if (!parent) return node.position;
    const engine::Vec2 origin = scenePosition(*parent);
    // The offset is turned by the parent's total rotation only; the node's own rotation does not
    // move its origin.
    const engine::Vec2 offset = rotate(node.position, sceneRotation(*parent));
    return {origin.x + offset.x, origin.y + offset.y};
}

void setScenePosition(engine::Node& node, engine::Vec2 position) {
    const engine::Node* parent = node.parent();
    if (!parent) {
        node.position = position;
        return;
    }
    const engine::Vec2 origin = scenePosition(*parent);
    // Undoes scenePosition: the parent's origin is subtracted first, then the turn reversed.
    node.position = rotate({position.x - origin.x, position.y - origin.y}, -sceneRotation(*parent));
}

void setSceneRotation(engine::Node& node, float degrees) {
    // Under a parent at 30 degrees, a scene rotation of 90 is stored as 60.
    node.rotation = degrees - (node.parent() ? sceneRotation(*node.parent()) : 0.0f);
}

}  // namespace table
