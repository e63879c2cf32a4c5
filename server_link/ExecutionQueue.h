#pragma once
// NetworkManager's execution queue: entries go in from any thread and come out on the main
// thread in arrival order. A notification goes in as its two texts, into a slot whose strings
// kept their storage from an earlier one, so the I/O thread neither allocates for it nor frees
// what the main thread allocated; the main thread makes its routine.

#include "engine/Routine.h"
#include "server_link/BackendClient.h"

#include <cstddef>
#include <mutex>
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
    [[nodiscard]] std::size_t size();

    // Main thread: false when nothing waits; otherwise `batch` holds every waiting entry, and the
    // queue takes the slots `batch` held for reuse.
    bool take(Batch& batch);

private:
    Entry& nextSlot();  // with the lock held

    std::mutex mutex_;
    std::vector<Entry> slots_;  // [0, count_) wait; the rest are kept for reuse
    std::size_t count_ = 0;
};

}  // namespace QuorvexUtilities::ServerLink
