#pragma once
// Who sat at a table with whom lately, so that a report can name only someone the reporter has
// played with. Kept in memory for `keepSeconds` after the two parted: a restart forgets every
// pair, which only ever refuses a report, never allows one.

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>

namespace server {

class TableMates {
public:
    explicit TableMates(std::int64_t keepSeconds) : keepSeconds_(keepSeconds) {}

    // The two sat at one table until `unixSeconds`.
    void parted(const std::string& a, const std::string& b, std::int64_t unixSeconds);
    // Whether they parted at `sinceUnixSeconds` or later (within the time kept).
    [[nodiscard]] bool partedSince(const std::string& a, const std::string& b, std::int64_t sinceUnixSeconds) const;

private:
    static std::string pairKey(const std::string& a, const std::string& b);
    void forgetBefore(std::int64_t unixSeconds);

    std::int64_t keepSeconds_;
    std::unordered_map<std::string, std::int64_t> lastParted_;
    std::deque<std::pair<std::int64_t, std::string>> byTime_;  // every parting, oldest first
};

}  // namespace server
