/*
 * Turns pins, offsets and sizes into boxes in canvas units. frameFor() finds the scale and safe
 * part of the window, place() puts one node in its parent's box, each axis on its own, and
 * childBox() turns the result into the box for the next level. A node's ancestors must therefore
 * be placed before it, as screenRect() does from the root down.
 */
#include "Placement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

struct Span {
    float start = 0;
    float length = 0;
};

// One axis: `offset` is the centre's offset from the design parent's centre.
Span placeAxis(Pin pin, float offset, float length, float designParent, float areaStart, float areaLength) {
    // In a design 1000 wide, offset 400 and length 100 give margins of 850 and 50. In an area from
    // 0 to 1200 the box then starts at 850 for Start, 1050 for End and 950 for Center; Stretch
    // starts at 850 with length 300.
    const float startMargin = designParent / 2 + offset - length / 2;
    const float endMargin = designParent / 2 - offset - length / 2;
    switch (pin) {
    case Pin::Start: return {areaStart + startMargin, length};
    case Pin::End: return {areaStart + areaLength - endMargin - length, length};
    case Pin::Stretch: return {areaStart + startMargin, std::max(0.0f, areaLength - startMargin - endMargin)};
    case Pin::Center: break;
    }
    return {areaStart + areaLength / 2 + offset - length / 2, length};
}

Pin turned(Pin pin) {
    if (pin == Pin::Start) return Pin::End;
    if (pin == Pin::End) return Pin::Start;
    return pin;
}

Rect intersect(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    if (right <= left || bottom <= top) return a;  // wholly outside the safe area: keep the whole
    return {left, top, right - left, bottom - top};
}

ParentBox rootBox(const ScreenFrame& frame, const Screen& screen) {
    return {screen.design, frame.window, frame.safe, false};
}

}  // namespace

ScreenFrame frameFor(const Screen& screen) {
    const Insets& in = screen.safeArea;
    // At least 1 pixel, so insets as large as the window cannot make the scale zero or negative.
    const float safeW = std::max(1.0f, screen.size.x - in.left - in.right);
    const float safeH = std::max(1.0f, screen.size.y - in.top - in.bottom);
    ScreenFrame frame;
    frame.scale = std::min(safeW / screen.design.x, safeH / screen.design.y);
    const float s = frame.scale;
    frame.window = {0, 0, screen.size.x / s, screen.size.y / s};
    frame.safe = {in.left / s, in.top / s, safeW / s, safeH / s};
    return frame;
}

Rect place(const Node& node, const ParentBox& parent) {
    Anchor anchor = node.anchor.value();
    float offsetX = node.position->x;
    if (parent.mirrored) {
        // Pin and offset flip together, so a node pinned 150 from the left edge lands 150 from the
        // right.
        anchor.x = turned(anchor.x);
        offsetX = -offsetX;
    }
    const Rect& area = node.bleed ? parent.whole : parent.area;
    // Turned a quarter turn, the node shows its height across: it is placed as it shows.
    const bool quarter = std::fabs(std::fmod(node.rotation.value(), 180.0f)) == 90.0f;
    const Vec2 shown = quarter ? Vec2{node.size->y, node.size->x} : node.size.value();
    const Span x = placeAxis(anchor.x, offsetX, shown.x, parent.design.x, area.x, area.w);
    const Span y = placeAxis(anchor.y, node.position->y, shown.y, parent.design.y, area.y, area.h);
    if (!quarter) return {x.start, y.start, x.length, y.length};
    // Its own box turns about the same centre.
    const float cx = x.start + x.length / 2, cy = y.start + y.length / 2;
    // A 200 by 100 node shown as 100 by 200 at (0, 0) has its centre at (50, 100), so its own box
    // is (-50, 50, 200, 100).
    return {cx - y.length / 2, cy - x.length / 2, y.length, x.length};
}

ParentBox childBox(const Node& node, const Rect& box, const Rect& safe, bool rightToLeft) {
    const Rect whole{0, 0, box.w, box.h};
    // The drawn size serves as the design, not the size of box, because the children's margins are
    // measured against it.
    return {node.size.value(), whole, intersect(whole, safe), node.mirror.value() && rightToLeft};
}

Rect screenRect(const Node& node, const Screen& screen, bool rightToLeft) {
    std::vector<const Node*> chain;
    for (const Node* n = &node; n; n = n->parent()) chain.push_back(n);
    const ScreenFrame frame = frameFor(screen);
    ParentBox parent = rootBox(frame, screen);
    Rect safe = frame.safe;
    float originX = 0, originY = 0;  // the parent's top left corner in the window
    Rect box;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        box = place(**it, parent);
        // Moves the safe area into this node's coordinates: safe.x 100 with box.x 300 becomes
        // -200.
        safe = {safe.x - box.x, safe.y - box.y, safe.w, safe.h};
        originX += box.x;
        originY += box.y;
        parent = childBox(**it, box, safe, rightToLeft);
    }
    return {originX, originY, box.w, box.h};
}

}  // namespace engine
