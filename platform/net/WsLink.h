#pragma once
// One WebSocket connection to the backend, over TCP or TLS: open (connect, handshake, upgrade),
// read and write text frames, close gracefully, or abort at once. One read and one write may be
// pending at a time; close may overlap both. I/O thread only.

#include "platform/net/IoHub.h"

#include <utility>  // before Asio: its awaitable.hpp uses std::exchange unincluded

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace QuorvexUtilities::ServerLink::Transport {

// What readFrames leaves readable after each frame's text.
inline constexpr std::size_t kFramePadding = 64;

class WsLink {
public:
    virtual ~WsLink() = default;
    // `target` holds the session token: it never goes into an error message. Throws ApiError when
    // the server refuses the upgrade with its error record, NetworkError otherwise.
    virtual boost::asio::awaitable<void> open(std::string target) = 0;
    // The next frame's text, valid until the next read; throws boost::system::system_error once
    // the link has ended.
    virtual boost::asio::awaitable<std::string_view> read() = 0;
    // Reads frame after frame by completion handlers, cheaper than a coroutine per frame: `frame`
    // gets each text, valid during the call and followed by at least kFramePadding readable
    // bytes, and returns false to stop reading; `drained` is
    // called once the frames the socket had given were all read, before the link waits on the
    // socket for more; once the link has ended, `ended` is called instead. Not beside a pending
    // read().
    virtual void readFrames(std::function<bool(std::string_view)> frame, std::function<void()> drained,
                            std::function<void()> ended) = 0;
    virtual boost::asio::awaitable<void> write(std::string text) = 0;
    virtual boost::asio::awaitable<void> close() = 0;
    virtual void abort() = 0;
    // When the server was last heard from: any frame, control frames included.
    [[nodiscard]] virtual std::chrono::steady_clock::time_point lastHeard() const = 0;
};

std::shared_ptr<WsLink> makeWsLink(const std::shared_ptr<IoHub>& hub);

}  // namespace QuorvexUtilities::ServerLink::Transport
