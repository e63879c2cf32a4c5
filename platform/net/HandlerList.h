#pragma once
// Keyed callbacks that any thread may add or remove while another raises them. A raise calls the
// callbacks as they stood when it began, outside the lock, so a callback may add or remove; one
// removed meanwhile may still be called that once. A callback that throws ends only itself.

#include <functional>
#include <memory>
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
        auto next = std::make_shared<Entries>(*entries_);
        next->emplace_back(key, std::move(handler));
        entries_ = std::move(next);
    }

    void remove(const void* key) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<Entries>(*entries_);
        std::erase_if(*next, [key](const Entry& e) { return e.first == key; });
        entries_ = std::move(next);
    }

    void clear() {
        std::lock_guard lock(mutex_);
        entries_ = std::make_shared<const Entries>();
    }

    void raise(Args... args) const {
        // The list is never changed in place: a raise holds the one it began with, at the cost
        // of a reference count rather than a copy of every callback.
        std::shared_ptr<const Entries> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = entries_;
        }
        for (const auto& entry : *snapshot) {
            try {
                entry.second(args...);
            } catch (...) {
                // The transport has nobody to tell; the other handlers still hear the event.
            }
        }
    }

private:
    using Entry = std::pair<const void*, std::function<void(Args...)>>;
    using Entries = std::vector<Entry>;
    mutable std::mutex mutex_;
    std::shared_ptr<const Entries> entries_ = std::make_shared<const Entries>();
};

}  // namespace QuorvexUtilities::ServerLink::Transport
