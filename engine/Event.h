#pragma once
// A public list of callbacks with typed arguments.
// subscribe appends; unsubscribe removes the same (object, member) pair or the same key;
// raise calls every callback in subscription order and does nothing when the list is empty.
// subscribeScoped appends and returns a Subscription that removes it when it goes, so a
// subscriber keeps its Subscriptions instead of a list of unsubscribe calls to keep in step.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// Where a Subscription finds its event: follows the event when it moves, empty once it is gone.
struct EventAnchor {
    void* event = nullptr;
    void (*end)(void* event, std::uint64_t serial) = nullptr;
};
}  // namespace detail

// One scoped subscription; ending it (or destroying it) removes its callback from its event,
// if the event still exists. Move-only.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventAnchor> anchor, std::uint64_t serial)
        : anchor_(std::move(anchor)), serial_(serial) {}
    Subscription(Subscription&& other) noexcept
        : anchor_(std::exchange(other.anchor_, {})), serial_(other.serial_) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            end();
            anchor_ = std::exchange(other.anchor_, {});
            serial_ = other.serial_;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { end(); }

    void end() {
        if (auto anchor = anchor_.lock(); anchor && anchor->event) anchor->end(anchor->event, serial_);
        anchor_.reset();
    }

private:
    std::weak_ptr<detail::EventAnchor> anchor_;
    std::uint64_t serial_ = 0;
};

// The scoped subscriptions one subscriber holds; they end together with clear() or with it.
class Subscriptions {
public:
    template <typename E, typename... A>
    void on(E& event, A&&... arguments) {
        list_.push_back(event.subscribeScoped(std::forward<A>(arguments)...));
    }
    void clear() { list_.clear(); }
    [[nodiscard]] bool empty() const { return list_.empty(); }

private:
    std::vector<Subscription> list_;
};

template <typename... Args>
class Event {
public:
    Event() = default;
    // A copy takes the callbacks but not the scoped subscriptions' anchor: those end on the original.
    Event(const Event& other) : entries_(other.entries_) {}
    Event& operator=(const Event& other) {
        entries_ = other.entries_;
        return *this;
    }
    Event(Event&& other) noexcept
        : entries_(std::move(other.entries_)), anchor_(std::move(other.anchor_)), serial_(other.serial_) {
        if (anchor_) anchor_->event = this;
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            if (anchor_) anchor_->event = nullptr;
            entries_ = std::move(other.entries_);
            anchor_ = std::move(other.anchor_);
            serial_ = other.serial_;
            if (anchor_) anchor_->event = this;
        }
        return *this;
    }
    ~Event() {
        if (anchor_) anchor_->event = nullptr;
    }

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

    template <typename T>
    [[nodiscard]] Subscription subscribeScoped(T* object, void (T::*method)(Args...)) {
        return subscribeScoped(std::function<void(Args...)>([object, method](Args... args) { (object->*method)(args...); }));
    }

    [[nodiscard]] Subscription subscribeScoped(std::function<void(Args...)> callback) {
        if (!anchor_) {
            anchor_ = std::make_shared<detail::EventAnchor>();
            anchor_->event = this;
            anchor_->end = [](void* event, std::uint64_t serial) {
                auto* self = static_cast<Event*>(event);
                self->remove(self->scopedIdentity(serial));
            };
        }
        const std::uint64_t serial = ++serial_;
        entries_.push_back(Entry{scopedIdentity(serial), std::move(callback)});
        return Subscription(anchor_, serial);
    }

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

    // A scoped subscription is known by its event's anchor and its serial; a copy's callbacks keep
    // the original's anchor, so the copy's own subscriptions never take them for theirs.
    Identity scopedIdentity(std::uint64_t serial) const {
        Identity id{anchor_.get(), typeid(Subscription), {}};
        std::memcpy(id.method.data(), &serial, sizeof serial);
        return id;
    }

    // Like a multicast delegate: the most recent matching subscription goes first.
    void remove(const Identity& identity) {
        auto it = std::find_if(entries_.rbegin(), entries_.rend(),
                               [&](const Entry& e) { return e.identity == identity; });
        if (it != entries_.rend()) entries_.erase(std::next(it).base());
    }

    std::vector<Entry> entries_;
    std::shared_ptr<detail::EventAnchor> anchor_;  // made by the first scoped subscription
    std::uint64_t serial_ = 0;
};

}  // namespace engine
