#pragma once
// Who listens on which address of the conference: at most six per address (one per seat) and
// one per user there, each with a connection id unique for the server's run.

#include "server/net/SocketEndpoint.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct Listener {
    std::uint64_t id = 0;
    std::string userId;
    std::string address;
    std::shared_ptr<SocketLink> link;
};

class Listeners {
public:
    static constexpr std::size_t kPerAddress = 6;

    // The listener with that id, or the user's on that address; nullptr when there is none.
    [[nodiscard]] const Listener* find(std::uint64_t id) const;
    [[nodiscard]] const Listener* of(std::string_view userId, std::string_view address) const;
    // Every listener of the address, the earliest first.
    [[nodiscard]] std::vector<const Listener*> on(std::string_view address) const;
    [[nodiscard]] bool full(std::string_view address) const { return on(address).size() >= kPerAddress; }

    // The new listener's id.
    std::uint64_t add(std::string userId, std::string address, std::shared_ptr<SocketLink> link);
    // The listener taken out; its id is 0 when there was none.
    Listener remove(std::uint64_t id);

private:
    std::map<std::uint64_t, Listener> byId_;
    std::map<std::string, std::vector<std::uint64_t>, std::less<>> byAddress_;  // in joining order
    std::uint64_t lastId_ = 0;
};

}  // namespace server
