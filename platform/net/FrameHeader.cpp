/*
 * Decodes the start of a WebSocket frame into its sizes and kind, keeping no state between calls,
 * so a caller short of bytes can retry with more.
 */
#include "platform/net/FrameHeader.h"

namespace QuorvexUtilities::ServerLink::Transport {

bool readFrameHeader(std::string_view bytes, std::size_t maxPayload, FrameHeader& header) {
    if (bytes.size() < 2) return false;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    const bool masked = (second & 0x80) != 0;
    const unsigned shortLength = second & 0x7f;
    std::size_t lengthBytes = 0;
    if (shortLength == 126) lengthBytes = 2;
    else if (shortLength == 127) lengthBytes = 8;
    // Set before the size check, so a false return may leave this field changed and the others
    // untouched.
    header.headerBytes = 2 + lengthBytes + (masked ? 4 : 0);
    if (bytes.size() < header.headerBytes) return false;

    std::uint64_t length = shortLength;
    if (lengthBytes > 0) {
        length = 0;
        // Network byte order, high byte first: after a short length of 126, bytes 0x01 0x00 give
        // 256.
        for (std::size_t i = 0; i < lengthBytes; ++i) length = (length << 8) | static_cast<unsigned char>(bytes[2 + i]);
    }
    header.payloadBytes = length;

    const bool final = (first & 0x80) != 0;
    const bool reserved = (first & 0x70) != 0;
    const unsigned opcode = first & 0x0f;
    header.kind = FrameHeader::Kind::Other;
    header.text = opcode == 1;
    // The sizes are already filled in, so FrameReadStream can still find the end of a frame left
    // as Other.
    if (!final || reserved || masked) return true;
    // A length in more bytes than it needs is the library's to refuse.
    if ((lengthBytes == 2 && length < 126) || (lengthBytes == 8 && length < 65536)) return true;
    if ((opcode == 1 || opcode == 2) && length <= maxPayload) header.kind = FrameHeader::Kind::Data;
    else if (opcode == 10 && length <= 125) header.kind = FrameHeader::Kind::Pong;
    return true;
}

}  // namespace QuorvexUtilities::ServerLink::Transport
