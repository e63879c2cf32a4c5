#pragma once
// A query parameter that holds a truth value.

#include "server/net/Http.h"

#include <optional>
#include <string_view>

namespace server {

// `fallback` when absent; nothing when present but neither "true" nor "false".
inline std::optional<bool> boolParam(const QueryParams& query, std::string_view name, bool fallback) {
    const auto value = query.get(name);
    if (!value) return fallback;
    if (*value == "true") return true;
    if (*value == "false") return false;
    return std::nullopt;
}

}  // namespace server
