#pragma once
// Keyed callbacks that any thread may add or remove while another raises them. A raise calls the
// callbacks as they stood when it began, outside the lock, so a callback may add or remove; one
// removed meanwhile may still be called that once. A callback that throws ends only itself.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace QuorvexUtilities::ServerLink::Transport {

template <typename... Args>
class HandlerList {
public:
    void add(const void* key, std::function<void(Args...)> handler) {
        if (!handler) return;
        std::lock_guard lock(mutex_);
        entries_.emplace_back(key, std::move(handler));
    }

    void remove(const void* key) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [key](const Entry& e) { return e.first == key; });
    }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

    void raise(Args... args) const {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (const auto& entry : snapshot) {
            try {
                entry.second(args...);
            } catch (...) {
                // The transport has nobody to tell; the other handlers still hear the event.
            }
        }
    }

private:
    using Entry = std::pair<const void*, std::function<void(Args...)>>;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace QuorvexUtilities::ServerLink::Transport
