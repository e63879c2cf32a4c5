/*
 * Keeps each invited player's waiting invitations in `byPlayer_`, in the order they came. Adding
 * appends, answering takes one out, and reading first drops what the caller's predicate calls
 * stale. Taking and reading also erase a player's entry once its list is empty.
 */
#include "server/play/Invitations.h"

#include <algorithm>

namespace server {

void Invitations::add(PendingInvite invite) {
    auto& list = byPlayer_[invite.to];
    std::erase_if(list, [&invite](const PendingInvite& old) {
        return old.from == invite.from && old.lobbyCode == invite.lobbyCode;
    });
    list.push_back(std::move(invite));
    // With 21 entries the erased range is just the first, the oldest; the 20 newest stay.
    if (list.size() > kMaxPerPlayer) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(kMaxPerPlayer));
}

bool Invitations::take(const std::string& to, const std::string& from, int lobbyCode) {
    const auto found = byPlayer_.find(to);
    if (found == byPlayer_.end()) return false;
    const auto removed = std::erase_if(found->second, [&](const PendingInvite& invite) {
        return invite.from == from && invite.lobbyCode == lobbyCode;
    });
    if (found->second.empty()) byPlayer_.erase(found);
    return removed > 0;
}

std::vector<PendingInvite> Invitations::pending(const std::string& to,
                                                const std::function<bool(const PendingInvite&)>& isStale) {
    const auto found = byPlayer_.find(to);
    if (found == byPlayer_.end()) return {};
    std::erase_if(found->second, isStale);
    // Copied before the erase below, which would destroy the list that `found` points to.
    std::vector<PendingInvite> list = found->second;
    if (found->second.empty()) byPlayer_.erase(found);
    return list;
}

std::size_t Invitations::count(const std::string& to) const {
    const auto found = byPlayer_.find(to);
    return found == byPlayer_.end() ? 0 : found->second.size();
}

}  // namespace server
