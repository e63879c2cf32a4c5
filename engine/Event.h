#pragma once
// A public list of callbacks with typed arguments.
// subscribe appends; unsubscribe removes the same (object, member) pair or the same key;
// raise calls every callback in subscription order and does nothing when the list is empty.

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
public:
    // An (object, member function) pair, the usual subscriber.
    template <typename T>
    void subscribe(T* object, void (T::*method)(Args...)) {
        entries_.push_back(Entry{identityOf(object, method), [object, method](Args... args) {
                                     (object->*method)(args...);
                                 }});
    }

    template <typename T>
    void unsubscribe(T* object, void (T::*method)(Args...)) {
        remove(identityOf(object, method));
    }

    // Any callable, identified by a key the caller chooses (often the subscriber's address).
    void subscribe(const void* key, std::function<void(Args...)> callback) {
        entries_.push_back(Entry{Identity{key, typeid(void), {}}, std::move(callback)});
    }

    void unsubscribe(const void* key) { remove(Identity{key, typeid(void), {}}); }

    // Calls the callbacks as they stand when raise begins: a callback that subscribes or
    // unsubscribes during the raise changes the next raise, not this one.
    void raise(Args... args) const {
        if (entries_.empty()) return;
        const auto snapshot = entries_;
        for (const auto& entry : snapshot) entry.callback(args...);
    }

    // Raises this event's callbacks (a copy kept from earlier) that `live` still holds: a
    // subscriber that has unsubscribed since may no longer exist.
    void raiseThoseStillIn(const Event& live, Args... args) const {
        const auto snapshot = entries_;
        for (const auto& entry : snapshot) {
            const bool held = std::any_of(live.entries_.begin(), live.entries_.end(),
                                          [&](const Entry& e) { return e.identity == entry.identity; });
            if (held) entry.callback(args...);
        }
    }

    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Identity {
        const void* object;
        std::type_index type;
        std::array<unsigned char, 2 * sizeof(void*)> method;
        bool operator==(const Identity& other) const {
            return object == other.object && type == other.type && method == other.method;
        }
    };
    struct Entry {
        Identity identity;
        std::function<void(Args...)> callback;
    };

    template <typename T, typename M>
    static Identity identityOf(T* object, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer larger than expected");
        Identity id{object, typeid(M), {}};
        std::memcpy(id.method.data(), &method, sizeof(M));
        return id;
    }

    // Like a multicast delegate: the most recent matching subscription goes first.
    void remove(const Identity& identity) {
        auto it = std::find_if(entries_.rbegin(), entries_.rend(),
                               [&](const Entry& e) { return e.identity == identity; });
        if (it != entries_.rend()) entries_.erase(std::next(it).base());
    }

    std::vector<Entry> entries_;
};

}  // namespace engine
