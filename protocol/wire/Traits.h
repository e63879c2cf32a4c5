#pragma once

#include <type_traits>
#include <vector>

namespace QuorvexUtilities::ServerLink::wire::detail {

template <class T>
inline constexpr bool isList = false;
template <class E, class A>
inline constexpr bool isList<std::vector<E, A>> = true;

// For a static_assert that fires only when a template is used with a type it does not handle.
template <class T>
inline constexpr bool unsupportedType = !std::is_same_v<T, T>;

}  // namespace QuorvexUtilities::ServerLink::wire::detail
