#pragma once
// What the game tells the modules beside it about its seats, by table code and nothing more, so
// that they need none of the tables' insides (which may one day live on other loops). The game
// module answers `seatedAt` and `sharedTableSince` and calls every `stoodUp` hook after a seat
// was freed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace server {

struct TableSeats {
    using Hook = std::function<void(const std::string& userId, int tableCode)>;

    // Whether the user sits at the open table with that code; false until the game is installed.
    [[nodiscard]] bool seatedAt(const std::string& userId, int tableCode) const {
        return ask && ask(userId, tableCode);
    }
    void stoodUp(const std::string& userId, int tableCode) const {
        for (const auto& hook : stoodUpHooks) hook(userId, tableCode);
    }
    // How long the game remembers who sat with whom, in seconds of wall time.
    static constexpr std::int64_t kMatesKeptSeconds = 3600;
    // Whether the two sit at one table now, or sat at one until `sinceUnixSeconds` or later
    // (no further back than kMatesKeptSeconds, and not across a restart).
    [[nodiscard]] bool sharedTableSince(const std::string& a, const std::string& b, std::int64_t sinceUnixSeconds) const {
        return askShared && askShared(a, b, sinceUnixSeconds);
    }

    std::function<bool(const std::string& userId, int tableCode)> ask;
    std::function<bool(const std::string& a, const std::string& b, std::int64_t sinceUnixSeconds)> askShared;
    std::vector<Hook> stoodUpHooks;
};

}  // namespace server
