/*
 * Keeps two maps in step, listeners by id and the ids of each address in joining order: add() and
 * remove() change both.
 */
#include "server/conference/Listeners.h"

#include <algorithm>

namespace server {

const Listener* Listeners::find(std::uint64_t id) const {
    const auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : &found->second;
}

const Listener* Listeners::of(std::string_view userId, std::string_view address) const {
    for (const Listener* listener : on(address))
        if (listener->userId == userId) return listener;
    return nullptr;
}

std::vector<const Listener*> Listeners::on(std::string_view address) const {
    std::vector<const Listener*> found;
    const auto ids = byAddress_.find(address);
    if (ids == byAddress_.end()) return found;
    // find() gives no null here, since an id listed under an address is in `byId_` too. The
    // pointers hold until their listener is removed, as map nodes don't move.
    for (const std::uint64_t id : ids->second) found.push_back(find(id));
    return found;
}

std::uint64_t Listeners::add(std::string userId, std::string address, std::shared_ptr<SocketLink> link) {
    const std::uint64_t id = ++lastId_;
    // Has to come before the emplace, which moves `address` away.
    byAddress_[address].push_back(id);
    byId_.emplace(id, Listener{id, std::move(userId), std::move(address), std::move(link)});
    return id;
}

Listener Listeners::remove(std::uint64_t id) {
    const auto found = byId_.find(id);
    if (found == byId_.end()) return {};
    Listener taken = std::move(found->second);
    byId_.erase(found);
    const auto ids = byAddress_.find(taken.address);
    std::erase(ids->second, id);
    // An address nobody listens on keeps no entry.
    if (ids->second.empty()) byAddress_.erase(ids);
    return taken;
}

}  // namespace server
