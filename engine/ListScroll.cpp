/*
 * Shows a window of rows by switching nodes on and off, with first_ counting only rows the owner
 * has not hidden. Every change to the window ends in refresh, which clamps first_, so callers may
 * overshoot.
 */
#include "engine/ListScroll.h"

#include <algorithm>
#include <limits>

namespace engine {

void ListScroll::setRows(std::vector<Node*> rows, Vec2 first, float step, std::size_t capacity) {
    rows_ = std::move(rows);
    parked_.assign(rows_.size(), false);
    place_ = first;
    step_ = step;
    capacity_ = capacity == 0 ? std::numeric_limits<std::size_t>::max() : capacity;
    first_ = 0;
    refresh();
}

void ListScroll::scrollBy(int rows) {
    if (rows < 0) first_ -= std::min(first_, static_cast<std::size_t>(-rows));
    else first_ += static_cast<std::size_t>(rows);
    refresh();
}

void ListScroll::scrollToEnd() {
    first_ = std::numeric_limits<std::size_t>::max();
    refresh();
}

void ListScroll::refresh() {
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->activeSelf() || parked_[i]) live.push_back(i);
    // With 10 live rows and room for 4, the last start is 6.
    const std::size_t last = live.size() > capacity_ ? live.size() - capacity_ : 0;
    first_ = std::min(first_, last);
    for (std::size_t k = 0; k < live.size(); ++k) {
        Node& row = *rows_[live[k]];
        // Subtracting first_ instead of adding capacity_ to it avoids overflow when capacity_ is
        // the largest size_t.
        const bool inView = k >= first_ && k - first_ < capacity_;
        parked_[live[k]] = !inView;
        row.setActive(inView);
        if (inView) row.position = {place_.x, place_.y + step_ * static_cast<float>(k - first_)};
    }
    if (upButton) upButton->setActive(first_ > 0);
    if (downButton) downButton->setActive(first_ < last);
}

}  // namespace engine
