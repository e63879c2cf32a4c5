#pragma once
// Invitations to a table that wait for an answer, per invited player. They live as long as the
// tables do (in memory): one whose table has closed, or whose inviter has left it, is stale and
// is dropped when next looked at.

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace server {

struct PendingInvite {
    std::string from;
    std::string to;
    int lobbyCode = 0;
    std::string tableId;  // the table's id when invited: a later table may reuse the code
};

class Invitations {
public:
    static constexpr std::size_t kMaxPerPlayer = 20;

    // A repeated invitation (same inviter, same table) replaces the older one; past the limit
    // the oldest goes.
    void add(PendingInvite invite);
    // Removes the invitation; false when there was none.
    bool take(const std::string& to, const std::string& from, int lobbyCode);
    // The player's invitations, oldest first, after dropping those `isStale` names.
    std::vector<PendingInvite> pending(const std::string& to, const std::function<bool(const PendingInvite&)>& isStale);
    [[nodiscard]] std::size_t count(const std::string& to) const;

private:
    std::unordered_map<std::string, std::vector<PendingInvite>> byPlayer_;
};

}  // namespace server
