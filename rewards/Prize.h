#pragma once
// One slot of the lucky wheel: its coins, its picture and the highlight of the slot won.

#include "engine/Component.h"

#include <string>

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

class Prize : public engine::Component {
public:
    engine::Node* selected = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* text = nullptr;
    int bonus = 0;

    void setData(int coins, const std::string& iconSprite);
    // The slot won: highlighted, its text and picture in opaque white.
    void select();
    // Hides the highlight only; the colours select() set stay.
    void reset();
};
