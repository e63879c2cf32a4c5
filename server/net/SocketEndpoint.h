#pragma once
// A WebSocket endpoint (such as the realtime socket at /ws), free of the transport library. The
// transport calls it on the loop's thread: admit() with the upgrade request, then opened(), one
// received() per complete frame, and closed() exactly once.

#include "server/net/Http.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Who is on the other end, as admit() decided.
struct SocketPeer {
    std::string userId;
    std::string username;
    std::string address;  // "address:port"
    std::string origin;   // the address as per-address limits count it
};

namespace CloseCode {
inline constexpr int Normal = 1000;
inline constexpr int GoingAway = 1001;
inline constexpr int PolicyViolation = 1008;
inline constexpr int TooBig = 1009;
}  // namespace CloseCode

// One open socket. Sending after close is ignored.
class SocketLink {
public:
    virtual ~SocketLink() = default;
    virtual void sendText(std::string text) = 0;
    // A frame `head` + `items` + `tail`, where items is a comma-separated list: frames of the
    // same head and tail that wait behind a write in progress become one, their items joined,
    // so a burst costs one write. head and tail must outlive the link (string literals).
    virtual void sendList(std::string_view head, std::string items, std::string_view tail) = 0;
    virtual void close(int code, std::string_view reason) = 0;
    [[nodiscard]] virtual const SocketPeer& peer() const = 0;
    [[nodiscard]] virtual std::uint64_t id() const = 0;
};

class SocketEndpoint {
public:
    struct Admission {
        std::optional<SocketPeer> peer;  // empty: refused with `refusal`
        HttpResponse refusal;
    };

    virtual ~SocketEndpoint() = default;
    virtual Admission admit(const HttpRequest& upgrade) = 0;
    virtual void opened(const std::shared_ptr<SocketLink>& link) = 0;
    virtual void received(SocketLink& link, std::string_view frame, bool binary) = 0;
    virtual void closed(SocketLink& link) = 0;
    // The largest frame read (a larger one closes the socket with 1009); 0: the server's limit.
    [[nodiscard]] virtual std::size_t maxFrameBytes() const { return 0; }
};

}  // namespace server
