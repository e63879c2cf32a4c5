#pragma once
// The next time something is due, for many keys at once: each key holds at most one deadline,
// set, moved or cancelled in O(log n), and the earliest is read in O(1). Ties go to the smaller
// key, so the order is the same on every run.

#include "server/game/GameTypes.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace server::game {

template <typename Key>
class DeadlineQueue {
public:
    // Nothing: the key has no deadline any more.
    void set(const Key& key, std::optional<GameTime> at) {
        const auto held = at_.find(key);
        if (held != at_.end()) {
            if (at && held->second == *at) return;
            order_.erase({held->second, key});
            if (!at) {
                at_.erase(held);
                return;
            }
            held->second = *at;
        } else {
            if (!at) return;
            at_.emplace(key, *at);
        }
        order_.emplace(*at, key);
    }
    void cancel(const Key& key) { set(key, std::nullopt); }

    [[nodiscard]] std::optional<std::pair<GameTime, Key>> earliest() const {
        if (order_.empty()) return std::nullopt;
        return *order_.begin();
    }
    [[nodiscard]] std::optional<GameTime> at(const Key& key) const {
        const auto held = at_.find(key);
        if (held == at_.end()) return std::nullopt;
        return held->second;
    }
    [[nodiscard]] std::size_t size() const { return at_.size(); }

private:
    std::set<std::pair<GameTime, Key>> order_;
    std::map<Key, GameTime> at_;
};

}  // namespace server::game
