#pragma once
// A field of a node or an element that tells its owner when it changes, so that a front end
// learns from one counter (Engine::changeRevision) whether anything is to be drawn again instead
// of comparing every value every frame. It reads like the value (conversion, ->, *, ==, and
// value() where a copy or a deduced type wants the value itself); it is written only by
// assignment, and assigning the value it holds already changes nothing.

#include <type_traits>
#include <utility>

namespace engine {

template <typename T, typename Owner>
class Watched {
public:
    explicit Watched(Owner* owner, T value = T{}) : owner_(owner), value_(std::move(value)) {}
    // A copy holds the value and no owner (a local copy, a lambda's answer); an owner's own copy
    // constructor passes itself, as the elements' do.
    Watched(const Watched& other) : owner_(nullptr), value_(other.value_) {}
    Watched& operator=(const Watched& other) { return *this = other.value_; }

    Watched& operator=(T value) {
        if (value_ == value) return *this;
        value_ = std::move(value);
        if (owner_) owner_->valueChanged();
        return *this;
    }

    template <typename U>
        requires requires(T& v, const U& u) { v += u; }
    Watched& operator+=(const U& step) {
        T next = value_;
        next += step;
        return *this = std::move(next);
    }

    [[nodiscard]] const T& value() const { return value_; }
    operator const T&() const { return value_; }  // NOLINT: reads as the value

    // A pointer-like value (a texture's shared pointer) goes on to what it points at.
    [[nodiscard]] decltype(auto) operator->() const {
        if constexpr (requires { value_.operator->(); }) return (value_);
        else return &value_;
    }
    [[nodiscard]] decltype(auto) operator*() const
        requires requires(const T& v) { *v; }
    {
        return *value_;
    }
    explicit operator bool() const
        requires(!std::is_arithmetic_v<T> && std::is_constructible_v<bool, const T&>)
    {
        return static_cast<bool>(value_);
    }

    // Numbers and enums compare through the conversion, as built-in types do.
    friend bool operator==(const Watched& a, const T& b)
        requires(!std::is_arithmetic_v<T> && !std::is_enum_v<T>)
    {
        return a.value_ == b;
    }
    friend bool operator==(const Watched& a, const Watched& b) { return a.value_ == b.value_; }

    template <typename Stream>
    friend auto operator<<(Stream& out, const Watched& w) -> decltype(out << std::declval<const T&>()) {
        return out << w.value_;
    }

private:
    Owner* owner_;
    T value_;
};

}  // namespace engine
