#pragma once
// Read access to parsed JSON for the record templates. What a parsed value is stays inside
// JsonReader.cpp, so no header depends on the JSON library.

#include "protocol/wire/Path.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace QuorvexUtilities::ServerLink::wire::detail {

class JsonValue;

// Owns the values of one parsed text.
class ParsedJson {
public:
    // Fails at `root` when the text is not one well-formed JSON value.
    ParsedJson(std::string_view text, const Path& root);
    ~ParsedJson();
    ParsedJson(const ParsedJson&) = delete;
    ParsedJson& operator=(const ParsedJson&) = delete;

    [[nodiscard]] const JsonValue& root() const { return *root_; }

private:
    std::unique_ptr<JsonValue> root_;
};

// One value and the path that names it. Every accessor fails at that path, with what was
// expected and what was found, when the value is of another JSON type.
class ReadNode {
public:
    ReadNode(const JsonValue& value, const Path& path) : value_(&value), path_(&path) {}

    [[nodiscard]] const Path& path() const { return *path_; }
    [[nodiscard]] bool isNull() const;

    // A JSON integer, or a number without a fraction (5.0, 1e2), within the 32-bit range.
    [[nodiscard]] std::int32_t integer() const;
    // Any JSON number within the float range, rounded once from its text.
    [[nodiscard]] float number() const;
    [[nodiscard]] bool boolean() const;
    [[nodiscard]] std::string string() const;

    void expectObject() const;
    // The member's value, or nullptr when the key is absent. A key given twice: the last wins.
    [[nodiscard]] const JsonValue* member(std::string_view key) const;

    // The array's length; fails when the value is not an array.
    [[nodiscard]] std::size_t arraySize() const;
    [[nodiscard]] const JsonValue& element(std::size_t index) const;

private:
    const JsonValue* value_;
    const Path* path_;
};

}  // namespace QuorvexUtilities::ServerLink::wire::detail
