#pragma once
// Where the next WebSocket frame from the server ends, and whether the socket's fast path may
// read it itself: a whole unfragmented text or binary frame, or a pong. Everything else (pings,
// closes, fragments, masked or reserved bits, oversized frames) goes to the WebSocket library.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace QuorvexUtilities::ServerLink::Transport {

struct FrameHeader {
    enum class Kind { Data, Pong, Other };
    Kind kind = Kind::Other;
    bool text = false;  // a Data frame's text must be UTF-8
    std::size_t headerBytes = 0;
    std::uint64_t payloadBytes = 0;
    [[nodiscard]] std::uint64_t frameBytes() const { return headerBytes + payloadBytes; }
};

// False while `bytes` does not yet hold the whole header.
bool readFrameHeader(std::string_view bytes, std::size_t maxPayload, FrameHeader& header);

}  // namespace QuorvexUtilities::ServerLink::Transport
