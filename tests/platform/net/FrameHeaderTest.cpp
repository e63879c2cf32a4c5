// Where a server frame ends, and which frames the socket's fast path reads itself.

#include "platform/net/FrameHeader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using QuorvexUtilities::ServerLink::Transport::FrameHeader;
using QuorvexUtilities::ServerLink::Transport::readFrameHeader;
using Kind = FrameHeader::Kind;

// The cast is needed because values such as 0x81 lie outside a signed char. Building from a list
// also keeps zero bytes: bytes({0x82, 0}) has two characters, where a plain string literal would
// end at the zero.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// When `whole` is false the last three fields are placeholders, as the test stops before comparing
// them.
struct HeaderCase {
    const char* what;
    std::string bytes;
    bool whole;  // the header is all there
    Kind kind;
    std::size_t headerBytes;
    std::uint64_t payloadBytes;
};

TEST(FrameHeader, TellsWhereAFrameEndsAndWhoReadsIt) {
    constexpr std::size_t max = 1000;
    // The sizes count the length and key fields too. For {0x81, 126, 0x01, 0x2c} the payload is 1
    // * 256 + 44 = 300 and the header 2 + 2 = 4 bytes; a mask adds a 4-byte key, giving 6. A frame
    // of Kind::Other must still report its true sizes, and 0x03e9 = 1001 is one past the cap.
    const HeaderCase cases[] = {
        {"nothing yet", "", false, Kind::Other, 0, 0},
        {"one byte", bytes({0x81}), false, Kind::Other, 0, 0},
        {"a short text", bytes({0x81, 5}), true, Kind::Data, 2, 5},
        {"an empty binary", bytes({0x82, 0}), true, Kind::Data, 2, 0},
        {"a 16-bit length cut short", bytes({0x81, 126, 0x01}), false, Kind::Other, 0, 0},
        {"a 16-bit length", bytes({0x81, 126, 0x01, 0x2c}), true, Kind::Data, 4, 300},
        {"a 64-bit length past the cap", bytes({0x81, 127, 0, 0, 0, 0, 0, 1, 0, 0}), true, Kind::Other, 10, 65536},
        {"a length longer than it needs", bytes({0x81, 126, 0, 5}), true, Kind::Other, 4, 5},
        {"a text past the cap", bytes({0x81, 126, 0x03, 0xe9}), true, Kind::Other, 4, 1001},
        {"a fragment", bytes({0x01, 3}), true, Kind::Other, 2, 3},
        {"a continuation", bytes({0x80, 3}), true, Kind::Other, 2, 3},
        {"reserved bits", bytes({0xc1, 3}), true, Kind::Other, 2, 3},
        {"a masked frame", bytes({0x81, 0x83, 1, 2, 3, 4}), true, Kind::Other, 6, 3},
        {"a masked frame's key cut short", bytes({0x81, 0x83, 1, 2}), false, Kind::Other, 0, 0},
        {"a ping", bytes({0x89, 0}), true, Kind::Other, 2, 0},
        {"a close", bytes({0x88, 2}), true, Kind::Other, 2, 2},
        {"a pong", bytes({0x8a, 4}), true, Kind::Pong, 2, 4},
        {"an unknown opcode", bytes({0x83, 1}), true, Kind::Other, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameHeader header;
        ASSERT_EQ(readFrameHeader(c.bytes, max, header), c.whole);
        if (!c.whole) continue;
        EXPECT_EQ(header.kind, c.kind);
        EXPECT_EQ(header.headerBytes, c.headerBytes);
        EXPECT_EQ(header.payloadBytes, c.payloadBytes);
        EXPECT_EQ(header.frameBytes(), c.headerBytes + c.payloadBytes);
    }
}

TEST(FrameHeader, OnlyATextFrameIsText) {
    // One header serves both reads, so the second must overwrite the `text` flag left true by the
    // first.
    FrameHeader header;
    ASSERT_TRUE(readFrameHeader(bytes({0x81, 0}), 10, header));
    EXPECT_TRUE(header.text);
    ASSERT_TRUE(readFrameHeader(bytes({0x82, 0}), 10, header));
    EXPECT_FALSE(header.text);
}

}  // namespace
