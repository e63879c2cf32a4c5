#pragma once
// Where nodes sit in a window of any shape. A layout is drawn for a design size (the canvas);
// the window shows it at the largest scale at which the whole design fits inside the safe area,
// and the space left over goes to the nodes that pin themselves to an edge or stretch.

#include "Node.h"

namespace engine {

struct Rect {
    float x = 0;  // left edge
    float y = 0;  // top edge, y down
    float w = 0;
    float h = 0;
    bool operator==(const Rect&) const = default;
};

// Distances from each edge that the system keeps for itself (a notch, rounded corners).
struct Insets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool operator==(const Insets&) const = default;
};

// What the window is like, in the window's own (logical) pixels.
struct Screen {
    Vec2 size{1920, 1080};
    Insets safeArea;
    float pixelRatio = 1;     // device pixels per logical pixel
    Vec2 design{1920, 1080};  // the layouts' canvas
    bool operator==(const Screen&) const = default;
    [[nodiscard]] bool portrait() const { return size.y > size.x; }
};

// The window in canvas units: its scale, its whole box and its safe part.
struct ScreenFrame {
    float scale = 1;  // window pixels per canvas unit
    Rect window;
    Rect safe;
};
ScreenFrame frameFor(const Screen& screen);

// The box a node's children are placed in: the parent's size as the layout drew it, its whole
// box and the part of it inside the safe area that they pin to (in its own coordinates).
struct ParentBox {
    Vec2 design;
    Rect whole;
    Rect area;
    bool mirrored = false;  // a mirrored node, while the layout runs right to left
};

// A node's box in its parent's coordinates. The layout's position is the centre's offset from
// the parent's centre; an anchor keeps instead the node's distance to the edge it pins to, and
// a stretched axis keeps both distances. Mirrored: the node is reflected about the parent's
// centre (its offset turned round, left and right pins swapped). A node turned a quarter turn
// is placed by the box it shows (its width and height swapped), then turned about its centre.
Rect place(const Node& node, const ParentBox& parent);

// The box that `node`'s children are placed in, once the node has `box` (its own coordinates).
// `safe` is the safe area in the node's coordinates.
ParentBox childBox(const Node& node, const Rect& box, const Rect& safe, bool rightToLeft);

// A node's box in the window, in canvas units (rotation aside): for tests and layout checks.
Rect screenRect(const Node& node, const Screen& screen, bool rightToLeft);

}  // namespace engine
