#include "server/realtime/EnvelopeText.h"

#include <charconv>
#include <cstdint>

namespace zembrik::server::envelope {

namespace {

// Bytes of the UTF-8 sequence at `at`, 0 when it is not one (overlong, surrogate, past U+10FFFF).
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
        return 0;
    }
    return length;
}

}  // namespace

bool appendString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = sequenceLength(text, i);
            if (length == 0) return false;
            i += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++i;
            continue;
        }
        out.append(text.substr(plainFrom, i - plainFrom));
        out += '\\';
        switch (c) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '\n': out += 'n'; break;
            case '\r': out += 'r'; break;
            case '\t': out += 't'; break;
            case '\b': out += 'b'; break;
            case '\f': out += 'f'; break;
            default:
                out += "u00";
                out += kHex[c >> 4];
                out += kHex[c & 0x0F];
        }
        plainFrom = ++i;
    }
    out.append(text.substr(plainFrom));
    out += '"';
    return true;
}

bool appendNotification(std::string& list, std::string_view id, std::string_view subject, std::string_view content,
                        int code, std::string_view createTime) {
    if (!list.empty()) list += ',';
    list += R"({"id":)";
    if (!appendString(list, id)) return false;
    list += R"(,"subject":)";
    if (!appendString(list, subject)) return false;
    list += R"(,"content":)";
    if (!appendString(list, content)) return false;
    char number[16];
    const auto written = std::to_chars(number, number + sizeof number, code).ptr;
    list += R"(,"code":)";
    list.append(number, written);
    list += R"(,"sender_id":"","create_time":)";
    if (!appendString(list, createTime)) return false;
    list += R"(,"persistent":false})";
    return true;
}

std::optional<std::string> rpcAnswer(const std::optional<std::string>& cid, std::string_view id, std::string_view payload) {
    std::string text;
    text.reserve(payload.size() + id.size() + 48);
    text += '{';
    if (cid) {
        text += R"("cid":)";
        if (!appendString(text, *cid)) return std::nullopt;
        text += ',';
    }
    text += R"("rpc":{"id":)";
    if (!appendString(text, id)) return std::nullopt;
    text += R"(,"payload":)";
    if (!appendString(text, payload)) return std::nullopt;
    text += "}}";
    return text;
}

}  // namespace zembrik::server::envelope
