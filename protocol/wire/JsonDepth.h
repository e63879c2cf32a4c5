#pragma once
// How deep a JSON text nests, found by counting brackets outside strings, so that hostile text is
// refused before any parser builds or walks a tree of it.

#include <cstddef>
#include <string_view>

namespace QuorvexUtilities::ServerLink::wire {

// Arrays and objects inside each other; a scalar or an empty text is depth 0.
inline constexpr std::size_t kMaxJsonDepth = 64;

// False as soon as the text opens more than `limit` arrays and objects at once. It does not check
// the grammar: a text within the limit may still fail to parse.
bool nestingWithin(std::string_view text, std::size_t limit = kMaxJsonDepth);

}  // namespace QuorvexUtilities::ServerLink::wire
