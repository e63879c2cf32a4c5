/*
 * Hands entries over by swapping whole vectors under the mutex: pushes fill slots_ from the front,
 * and take() exchanges it for the consumer's used batch, whose slots later pushes overwrite.
 */
#include "server_link/ExecutionQueue.h"

#include <utility>

namespace QuorvexUtilities::ServerLink {

namespace {
// After a long backlog, no more slots than this are kept for reuse.
constexpr std::size_t kKeptSlots = 4096;
}  // namespace

ExecutionQueue::Entry& ExecutionQueue::nextSlot() {
    if (count_ == slots_.size()) slots_.emplace_back();
    return slots_[count_++];
}

bool ExecutionQueue::push(engine::Routine routine) {
    std::lock_guard lock(mutex_);
    Entry& entry = nextSlot();
    entry.routine = std::move(routine);
    entry.notification = false;
    return count_ == 1;
}

bool ExecutionQueue::push(const Notification& notification) {
    std::lock_guard lock(mutex_);
    Entry& entry = nextSlot();
    // The routine is not reset here: take() has already emptied it in a slot that comes back for
    // reuse.
    entry.notification = true;
    entry.subject.assign(notification.subject);
    entry.content.assign(notification.content);
    return count_ == 1;
}

std::size_t ExecutionQueue::size() {
    std::lock_guard lock(mutex_);
    return count_;
}

bool ExecutionQueue::take(Batch& batch) {
    // Trimming and clearing come before the lock, so freeing old slots and routines does not hold
    // up pushing threads.
    if (batch.entries.size() > kKeptSlots) batch.entries.resize(kKeptSlots);
    for (std::size_t i = 0; i < batch.count; ++i) batch.entries[i].routine = {};  // what a refused start left
    batch.count = 0;
    std::lock_guard lock(mutex_);
    if (count_ == 0) return false;
    std::swap(slots_, batch.entries);
    std::swap(count_, batch.count);
    return true;
}

}  // namespace QuorvexUtilities::ServerLink
