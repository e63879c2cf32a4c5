/*
 * Waiting entries form a window in one vector: pushes fill slots at its end and takes advance its
 * start, both under the one mutex. A take swaps slots with the caller's batch instead of moving
 * entries out, so string storage circulates between the two. The batch itself belongs to the
 * caller and must not be shared between threads.
 */
#include "server_link/ExecutionQueue.h"

#include <algorithm>
#include <utility>

namespace QuorvexUtilities::ServerLink {

namespace {
// After a long backlog, no more slots than this are kept for reuse.
constexpr std::size_t kKeptSlots = 4096;
}  // namespace

// With ten slots, first_ 6 and count_ 10, the four waiting entries swap into slots 0 to 3 and slot
// 4 is returned. With first_ 4, six wait and the vector grows instead: swap_ranges needs ranges
// that don't overlap. The reference holds only until the next call, which may reallocate.
ExecutionQueue::Entry& ExecutionQueue::nextSlot() {
    if (count_ == slots_.size()) {
        if (first_ > 0 && first_ >= count_ - first_) {
            // Swapped, not moved: the free slots keep their strings' storage.
            std::swap_ranges(slots_.begin() + static_cast<std::ptrdiff_t>(first_),
                             slots_.begin() + static_cast<std::ptrdiff_t>(count_), slots_.begin());
            count_ -= first_;
            first_ = 0;
        } else {
            slots_.emplace_back();
        }
    }
    return slots_[count_++];
}

void ExecutionQueue::fill(Entry& entry, const Notification& notification) {
    entry.notification = true;
    entry.subject.assign(notification.subject);
    entry.content.assign(notification.content);
}

bool ExecutionQueue::push(engine::Routine routine) {
    std::lock_guard lock(mutex_);
    Entry& entry = nextSlot();
    entry.routine = std::move(routine);
    // Texts from an earlier notification may remain in the slot; this flag makes the drain ignore
    // them.
    entry.notification = false;
    return count_ - first_ == 1;
}

bool ExecutionQueue::push(const Notification& notification) {
    std::lock_guard lock(mutex_);
    fill(nextSlot(), notification);
    return count_ - first_ == 1;
}

bool ExecutionQueue::push(std::span<const Notification> notifications) {
    if (notifications.empty()) return false;
    std::lock_guard lock(mutex_);
    // Read before filling, because afterwards the new entries count as waiting too.
    const bool wasEmpty = count_ == first_;
    for (const auto& notification : notifications) fill(nextSlot(), notification);
    return wasEmpty;
}

std::size_t ExecutionQueue::size() {
    std::lock_guard lock(mutex_);
    return count_ - first_;
}

bool ExecutionQueue::take(Batch& batch, std::size_t limit) {
    if (batch.entries.size() > kKeptSlots) batch.entries.resize(kKeptSlots);
    for (std::size_t i = 0; i < batch.count; ++i) batch.entries[i].routine = {};  // what a refused start left
    batch.count = 0;
    if (limit == 0) return false;
    std::lock_guard lock(mutex_);
    if (count_ == first_) return false;
    // Requires first_ to be 0, since a batch's entries start at index 0. As batch.count was just
    // zeroed, the swap also leaves the queue empty.
    if (first_ == 0 && count_ <= limit) {  // everything: the vectors trade places
        std::swap(slots_, batch.entries);
        std::swap(count_, batch.count);
        return true;
    }
    // With first_ 2, count_ 9 and limit 3, slots 2 to 4 go out and first_ becomes 5, leaving four
    // waiting.
    const std::size_t taken = std::min(limit, count_ - first_);
    if (batch.entries.size() < taken) batch.entries.resize(taken);
    std::swap_ranges(slots_.begin() + static_cast<std::ptrdiff_t>(first_),
                     slots_.begin() + static_cast<std::ptrdiff_t>(first_ + taken), batch.entries.begin());
    batch.count = taken;
    first_ += taken;
    // Back at the front, the next take can trade whole vectors again.
    if (first_ == count_) first_ = count_ = 0;
    return true;
}

}  // namespace QuorvexUtilities::ServerLink
