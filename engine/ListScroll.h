#pragma once
// A list longer than its area: the rows stand one `step` apart from the first row's place and
// only as many as fit are shown; the up and down buttons (when the layout has them) move the
// window by one row and show only while there is more that way. A row its owner has hidden
// takes no place and stays hidden.

#include "engine/Node.h"

#include <cstddef>
#include <vector>

namespace engine {

class ListScroll {
public:
    Node* upButton = nullptr;
    Node* downButton = nullptr;

    // `capacity` rows fit in the area; 0 means that all do.
    void setRows(std::vector<Node*> rows, Vec2 first, float step, std::size_t capacity);
    void scrollBy(int rows);
    void scrollToEnd();
    [[nodiscard]] std::size_t firstShown() const { return first_; }

private:
    void refresh();

    std::vector<Node*> rows_;
    std::vector<bool> parked_;  // hidden by the scrolling, not by the owner
    Vec2 place_;
    float step_ = 0;
    std::size_t capacity_ = 0;
    std::size_t first_ = 0;
};

}  // namespace engine
