#include "server/net/Http.h"

#include "protocol/encoding/Percent.h"

namespace server {

std::optional<QueryParams> QueryParams::parse(std::string_view query) {
    using QuorvexUtilities::ServerLink::encoding::percentDecode;
    QueryParams params;
    while (!query.empty()) {
        const auto amp = query.find('&');
        // Pairs are cut before decoding, so an escaped "%26" stays part of its value. For "a=1&&b"
        // the empty middle piece is skipped and "b" gets an empty value.
        const auto pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        // The first "=" separates: "a=b=c" gives the name "a" and the value "b=c".
        const auto eq = pair.find('=');
        auto name = percentDecode(pair.substr(0, eq), true);
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
        if (!name || !value) return std::nullopt;
        params.items_.emplace_back(std::move(*name), std::move(*value));
    }
    return params;
}

std::optional<std::string> QueryParams::get(std::string_view name) const {
    for (const auto& [key, value] : items_) {
        if (key == name) return value;
    }
    return std::nullopt;
}

std::vector<std::string> QueryParams::all(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : items_) {
        if (key == name) values.push_back(value);
    }
    return values;
}

}  // namespace server
