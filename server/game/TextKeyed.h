#pragma once
// A map keyed by text that is looked up by a string_view, so a lookup on the hot path builds no
// string of its key.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zembrik::server::game {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <typename Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

}  // namespace zembrik::server::game
