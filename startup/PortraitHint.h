#pragma once
// The game is laid out for a landscape window: while the window is taller than it is wide, a
// cover over everything asks the player to turn the phone. Its node moves to the long-lived
// scene, which the window draws over the others.

#include "engine/Component.h"

namespace engine {
class Node;
}

class PortraitHint : public engine::Component {
public:
    engine::Node* cover = nullptr;  // shown while the window is portrait

protected:
    void awake() override;
    void start() override { follow(); }
    void update(float) override { follow(); }

private:
    void follow();
};
