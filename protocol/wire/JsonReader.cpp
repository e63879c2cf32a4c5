// The one place that knows the JSON library. Most texts are read by the quick reader; the
// library tokenises and validates the rest, and words their errors. Either way the values land
// in the same tree of our own (JsonValue.h).

#include "protocol/wire/JsonReader.h"

#include "protocol/wire/JsonDepth.h"
#include "protocol/wire/JsonValue.h"
#include "protocol/wire/QuickJson.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>
#include <string>

namespace QuorvexUtilities::ServerLink::wire::detail {

// Deeply nested text must not take the stack down on the way out: children are taken apart
// one level at a time instead of by recursive destructors.
JsonValue::~JsonValue() {
    if (elements.empty() && members.empty()) return;
    std::vector<JsonValue> pending;
    // A child that holds nothing goes with the clear; only the others are moved out to be taken
    // apart, so a flat record costs no list of its own.
    const auto holdsOthers = [](const JsonValue& value) { return !value.elements.empty() || !value.members.empty(); };
    const auto takeChildren = [&pending, &holdsOthers](JsonValue& value) {
        for (auto& element : value.elements)
            if (holdsOthers(element)) pending.push_back(std::move(element));
        for (auto& member : value.members)
            if (holdsOthers(member.value)) pending.push_back(std::move(member.value));
        value.elements.clear();
        value.members.clear();
    };
    takeChildren(*this);
    while (!pending.empty()) {
        JsonValue last = std::move(pending.back());
        pending.pop_back();
        takeChildren(last);
    }
}

namespace {

// Receives the parser's events and builds the tree without recursion.
class TreeBuilder {
public:
    JsonValue root;
    std::string error;

    bool null() {
        place();
        return true;
    }
    bool boolean(bool value) {
        JsonValue& v = place();
        v.kind = JsonValue::Kind::Boolean;
        v.boolean = value;
        return true;
    }
    bool number_integer(nlohmann::json::number_integer_t value) {
        JsonValue& v = place();
        v.kind = JsonValue::Kind::Integer;
        v.integer = value;
        return true;
    }
    bool number_unsigned(nlohmann::json::number_unsigned_t value) {
        JsonValue& v = place();
        v.kind = JsonValue::Kind::Unsigned;
        v.unsignedInteger = value;
        return true;
    }
    bool number_float(nlohmann::json::number_float_t /*value*/, const std::string& written) {
        JsonValue& v = place();
        v.kind = JsonValue::Kind::Fraction;
        v.text = written;
        return true;
    }
    bool string(std::string& value) {
        JsonValue& v = place();
        v.kind = JsonValue::Kind::String;
        v.text = std::move(value);
        return true;
    }
    bool binary(nlohmann::json::binary_t& /*value*/) {
        error = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t /*size*/) {
        JsonValue& v = place();
        v.kind = JsonValue::Kind::Object;
        open_.push_back(&v);
        return true;
    }
    bool key(std::string& name) {
        auto& member = open_.back()->members.emplace_back();
        member.key = std::move(name);
        memberValue_ = &member.value;
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t /*size*/) {
        JsonValue& v = place();
        v.kind = JsonValue::Kind::Array;
        open_.push_back(&v);
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                     const nlohmann::json::exception& problem) {
        // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
        const std::string_view text = problem.what();
        const auto tag = text.find("] ");
        error = std::string(tag == std::string_view::npos ? text : text.substr(tag + 2));
        return false;
    }

private:
    // Where the next value goes. A container under construction is never appended to its
    // parent's list again before it closes, so the pointers in open_ stay valid.
    JsonValue& place() {
        if (open_.empty()) return root;
        JsonValue& container = *open_.back();
        if (container.kind == JsonValue::Kind::Array) return container.elements.emplace_back();
        return *memberValue_;
    }

    std::vector<JsonValue*> open_;
    JsonValue* memberValue_ = nullptr;
};

std::string describe(const JsonValue& value) {
    switch (value.kind) {
    case JsonValue::Kind::Null: return "null";
    case JsonValue::Kind::Boolean: return "a boolean";
    case JsonValue::Kind::Integer:
    case JsonValue::Kind::Unsigned:
    case JsonValue::Kind::Fraction: return "a number";
    case JsonValue::Kind::String: return "a string";
    case JsonValue::Kind::Array: return "an array";
    case JsonValue::Kind::Object: return "an object";
    }
    return "an unknown value";
}

[[noreturn]] void wrongType(const Path& path, std::string_view expected, const JsonValue& found) {
    path.fail("expected " + std::string(expected) + ", got " + describe(found));
}

double fractionValue(const JsonValue& value) {
    double result = 0;
    // The parser has already checked the grammar and that the number fits a double.
    std::from_chars(value.text.data(), value.text.data() + value.text.size(), result);
    return result;
}

// The smallest magnitude that rounds to infinity as a float: halfway between FLT_MAX and 2^128.
constexpr double kFloatOverflow = 0x1.ffffffp+127;

}  // namespace

ParsedJson::ParsedJson(std::string_view text, const Path& root) {
    // The quick reader stops at the same depth by itself.
    if (JsonValue quick; readQuickly(text, quick)) {
        root_ = std::make_unique<JsonValue>(std::move(quick));
        return;
    }
    // A hostile peer must not make us build a tree of a megabyte of brackets.
    if (!nestingWithin(text)) root.fail("invalid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    TreeBuilder builder;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &builder))
        root.fail("invalid JSON: " + builder.error);
    root_ = std::make_unique<JsonValue>(std::move(builder.root));
}

ParsedJson::~ParsedJson() = default;

bool ReadNode::isNull() const { return value_->kind == JsonValue::Kind::Null; }

std::int32_t ReadNode::integer() const {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    const auto outOfRange = [this](const std::string& written) {
        path_->fail(written + " is outside the 32-bit integer range");
    };
    switch (value_->kind) {
    case JsonValue::Kind::Integer:
        if (value_->integer < lowest || value_->integer > highest) outOfRange(std::to_string(value_->integer));
        return static_cast<std::int32_t>(value_->integer);
    case JsonValue::Kind::Unsigned:
        if (value_->unsignedInteger > static_cast<std::uint64_t>(highest))
            outOfRange(std::to_string(value_->unsignedInteger));
        return static_cast<std::int32_t>(value_->unsignedInteger);
    case JsonValue::Kind::Fraction: {
        const double number = fractionValue(*value_);
        if (std::trunc(number) != number) path_->fail("expected an integer, got " + value_->text);
        if (number < lowest || number > highest) outOfRange(value_->text);
        return static_cast<std::int32_t>(number);
    }
    default: wrongType(*path_, "an integer", *value_);
    }
}

float ReadNode::number() const {
    switch (value_->kind) {
    case JsonValue::Kind::Integer: return static_cast<float>(value_->integer);
    case JsonValue::Kind::Unsigned: return static_cast<float>(value_->unsignedInteger);
    case JsonValue::Kind::Fraction: {
        const std::string& written = value_->text;
        float result = 0;
        const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), result);
        if (error == std::errc()) return result;
        // Out of range: too large to hold, or so small that it is zero.
        const double number = fractionValue(*value_);
        if (std::fabs(number) >= kFloatOverflow) path_->fail(written + " is outside the float range");
        return static_cast<float>(number);
    }
    default: wrongType(*path_, "a number", *value_);
    }
}

bool ReadNode::boolean() const {
    if (value_->kind != JsonValue::Kind::Boolean) wrongType(*path_, "a boolean", *value_);
    return value_->boolean;
}

std::string ReadNode::string() const {
    if (value_->kind != JsonValue::Kind::String) wrongType(*path_, "a string", *value_);
    return value_->text;
}

void ReadNode::expectObject() const {
    if (value_->kind != JsonValue::Kind::Object) wrongType(*path_, "an object", *value_);
}

const JsonValue* ReadNode::member(std::string_view key) const {
    expectObject();
    const auto& members = value_->members;
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->key == key) return &it->value;
    return nullptr;
}

std::size_t ReadNode::arraySize() const {
    if (value_->kind != JsonValue::Kind::Array) wrongType(*path_, "an array", *value_);
    return value_->elements.size();
}

const JsonValue& ReadNode::element(std::size_t index) const { return value_->elements.at(index); }

}  // namespace QuorvexUtilities::ServerLink::wire::detail
