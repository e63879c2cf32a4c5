/*
 * Appends JSON tokens to one string and lets a single flag decide where commas go. A finished
 * value or closing bracket sets the flag, an opening bracket or a key clears it, so callers just
 * give tokens in document order. Nesting is not tracked: matching each begin with its end, and
 * giving a key before each object member, is up to the caller.
 */
#include "protocol/wire/JsonWriter.h"

#include "protocol/wire/Utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace QuorvexUtilities::ServerLink::wire::detail {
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
    // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    text_.append(digits.data(), end);
    afterValue_ = true;
}

void JsonWriter::number(float value, const Path& path) {
    // Both checks come before separate(), so a refused value leaves no stray comma behind.
    if (std::isnan(value)) path.fail("cannot write NaN as a JSON number");
    if (std::isinf(value)) path.fail("cannot write an infinite float as a JSON number");
    separate();
    std::array<char, 32> digits{};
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
    if (!isUtf8(value)) path.fail("text is not valid UTF-8");
    separate();
    quoted(value);
    afterValue_ = true;
}

void JsonWriter::quoted(std::string_view value) {
    static constexpr char hex[] = "0123456789abcdef";
    text_ += '"';
    for (const char c : value) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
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
