#pragma once
// The parsed tree that the record readers walk: our own, so that fractional numbers keep their
// text (a float read through a double can round twice and come out one step off). Only the
// parsers in this folder see it.

#include <cstdint>
#include <string>
#include <vector>

namespace QuorvexUtilities::ServerLink::wire::detail {

class JsonValue {
public:
    enum class Kind { Null, Boolean, Integer, Unsigned, Fraction, String, Array, Object };
    struct Member;

    JsonValue() = default;
    JsonValue(JsonValue&&) noexcept = default;
    JsonValue& operator=(JsonValue&&) noexcept = default;
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;
    ~JsonValue();

    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    std::string text;  // a string's characters, or a number with a fraction or exponent as written
    std::vector<JsonValue> elements;
    std::vector<Member> members;  // in text order, duplicates kept
};

struct JsonValue::Member {
    std::string key;
    JsonValue value;
};

}  // namespace QuorvexUtilities::ServerLink::wire::detail
