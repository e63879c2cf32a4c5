/*
 * Appends JSON to text_ piece by piece, with one flag, afterValue_, deciding where commas go.
 * Finishing a value or container sets it; opening a container or writing a key clears it. For
 * {"a":1,"b":2} the flag is set after 1, so the key "b" puts the comma first, then clears it so
 * that 2 gets none. Callers must pair begin with end and write a key before each value in an
 * object.
 */
#include "protocol/wire/JsonWriter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace QuorvexUtilities::ServerLink::wire::detail {
namespace {

// Length of the well-formed UTF-8 sequence at text[at], or 0 when it is not one (stray
// continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // Only the second byte has special bounds. E0 80 would be an overlong form, ED A0 a surrogate
    // and F4 90 a code point beyond U+10FFFF; later bytes just need 80 to BF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;  // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end of a sequence cut
    // short.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

}  // namespace

void JsonWriter::separate() {
    if (afterValue_) text_ += ',';
}

void JsonWriter::beginObject() {
    separate();
    text_ += '{';
    afterValue_ = false;
}

void JsonWriter::key(std::string_view name) {
    separate();
    quoted(name);
    text_ += ':';
    afterValue_ = false;
}

void JsonWriter::endObject() {
    text_ += '}';
    afterValue_ = true;
}

void JsonWriter::beginArray() {
    separate();
    text_ += '[';
    afterValue_ = false;
}

void JsonWriter::endArray() {
    text_ += ']';
    afterValue_ = true;
}

void JsonWriter::integer(std::int32_t value) {
    separate();
    // The longest value, -2147483648, takes 11 characters.
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    text_.append(digits.data(), end);
    afterValue_ = true;
}

void JsonWriter::number(float value, const Path& path) {
    // JSON has no spelling for NaN or infinity. Both are refused before separate() so that no
    // stray comma is written.
    if (std::isnan(value)) path.fail("cannot write NaN as a JSON number");
    if (std::isinf(value)) path.fail("cannot write an infinite float as a JSON number");
    separate();
    std::array<char, 32> digits{};
    // Without a precision, to_chars gives the shortest text that reads back as the same float:
    // 0.1f becomes 0.1.
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    text_.append(digits.data(), end);
    afterValue_ = true;
}

void JsonWriter::boolean(bool value) {
    separate();
    text_ += value ? "true" : "false";
    afterValue_ = true;
}

void JsonWriter::string(std::string_view value, const Path& path) {
    // The whole text is checked before any of it is appended.
    for (std::size_t i = 0; i < value.size();) {
        if (static_cast<unsigned char>(value[i]) < 0x80) {
            ++i;
        } else if (const std::size_t length = utf8SequenceLength(value, i); length > 0) {
            i += length;
        } else {
            path.fail("text is not valid UTF-8 at byte " + std::to_string(i));
        }
    }
    separate();
    quoted(value);
    afterValue_ = true;
}

void JsonWriter::quoted(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    text_ += '"';
    for (const char c : value) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (code < 0x20) {
            text_ += "\\u00";
            text_ += hex[code >> 4];
            text_ += hex[code & 0x0F];
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

}  // namespace QuorvexUtilities::ServerLink::wire::detail
