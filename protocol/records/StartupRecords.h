#pragma once
// The answers of the two start-up HTTP endpoints.

#include "protocol/wire/Field.h"

#include <string>
#include <tuple>

namespace QuorvexUtilities::ServerLink {

// Server selection: "dev" picks the development backend, anything else production.
struct ServerSelectionResponse {
    std::string server{};

    static constexpr auto fields() { return std::tuple{wire::field("server", &ServerSelectionResponse::server)}; }
    bool operator==(const ServerSelectionResponse&) const = default;
};

// Versions are decimal integers joined by ".", e.g. "1.4.2".
struct VersionResponse {
    std::string force_update_version{};  // lowest version allowed to play
    std::string soft_update_version{};  // below this an update is recommended
    std::string android_url{};
    std::string ios_url{};

    static constexpr auto fields() {
        using R = VersionResponse;
        return std::tuple{wire::field("force_update_version", &R::force_update_version),
                          wire::field("soft_update_version", &R::soft_update_version),
                          wire::field("android_url", &R::android_url), wire::field("ios_url", &R::ios_url)};
    }
    bool operator==(const VersionResponse&) const = default;
};

}  // namespace QuorvexUtilities::ServerLink
