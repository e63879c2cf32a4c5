#pragma once
// NetworkManager's execution queue: entries go in from any thread and come out on the main
// thread in arrival order. A notification goes in as its two texts, into a slot whose strings
// kept their storage from an earlier one, so the I/O thread neither allocates for it nor frees
// what the main thread allocated; the main thread makes its routine.

#include "engine/Routine.h"
#include "server_link/BackendClient.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink {

class ExecutionQueue {
public:
    struct Entry {
        engine::Routine routine;  // unset for a notification
        bool notification = false;
        std::string subject;
        std::string content;
    };
    // What one take() hands over: entries[0, count) in arrival order. Its slots go back to the
    // queue, strings and all, with the next take().
    struct Batch {
        std::vector<Entry> entries;
        std::size_t count = 0;
    };

    // Any thread. True when the queue was empty before: the one push of a batch that must wake.
    bool push(engine::Routine routine);
    bool push(const Notification& notification);
    // A socket's batch in one go, under one lock.
    bool push(std::span<const Notification> notifications);
    [[nodiscard]] std::size_t size();

    // Main thread: false when nothing waits; otherwise `batch` holds the first `limit` waiting
    // entries (every one, by default), and the queue takes the slots `batch` held for reuse.
    bool take(Batch& batch, std::size_t limit = SIZE_MAX);

private:
    Entry& nextSlot();  // with the lock held
    void fill(Entry& entry, const Notification& notification);

    std::mutex mutex_;
    // [first_, count_) wait; the rest are kept for reuse. A limited take leaves the entries after
    // its own in place and moves on `first_`; the waiting ones go back to the front once the
    // front's free slots outnumber them.
    std::vector<Entry> slots_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace QuorvexUtilities::ServerLink
