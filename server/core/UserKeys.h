#pragma once
// Users by number. A user id is text that every move would otherwise hash and compare, in the
// ledger, at the tables and at the sockets; each id seen gets a small number once, its text is
// kept once, and what is looked up on every move is found by that number. Numbers are never
// reused and the text of a number never moves, so a view of it lasts as long as the keys do.
// Loop thread only (the text may be read anywhere once handed over).

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace server {

// 0 is no user; the first id gets 1.
enum class UserKey : std::uint32_t {};
inline constexpr UserKey kNoUser{};

class UserKeys {
public:
    UserKeys() = default;
    UserKeys(const UserKeys&) = delete;
    UserKeys& operator=(const UserKeys&) = delete;

    // The id's number, given on first sight.
    UserKey intern(std::string_view userId) {
        if (const auto found = numbers_.find(userId); found != numbers_.end()) return found->second;
        const std::string& kept = ids_.emplace_back(userId);
        const auto key = static_cast<UserKey>(ids_.size());
        numbers_.emplace(kept, key);
        return key;
    }
    // kNoUser for an id never seen.
    [[nodiscard]] UserKey find(std::string_view userId) const {
        const auto found = numbers_.find(userId);
        return found == numbers_.end() ? kNoUser : found->second;
    }
    // The text of a key given by intern().
    [[nodiscard]] const std::string& id(UserKey key) const { return ids_[static_cast<std::size_t>(key) - 1]; }
    // One more than the largest key: what a table by key must hold.
    [[nodiscard]] std::size_t bound() const { return ids_.size() + 1; }

private:
    std::deque<std::string> ids_;                         // by key - 1
    std::unordered_map<std::string_view, UserKey> numbers_;  // views of ids_
};

// A key's place in a table by key.
[[nodiscard]] inline std::size_t slotOf(UserKey key) { return static_cast<std::size_t>(key); }

}  // namespace server
