/*
 * Parses the whole text into a tree first, then fills a value-initialised record from it.
 * readValue picks its branch from the C++ type at compile time; for a record it calls readField
 * once per listed field, which calls readValue again for the member. Each level passes down a
 * ReadNode that only points at its value and path, so both must outlive it.
 */
#pragma once
// wire::fromJson<Record>(text): reads the record's fields by key. Unknown keys are ignored;
// an absent key or a null leaves the field at its zero value. Anything else that does not fit
// throws WireError, and no partly filled record ever leaves.

#include "protocol/wire/Field.h"
#include "protocol/wire/JsonReader.h"
#include "protocol/wire/Path.h"
#include "protocol/wire/Traits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace QuorvexUtilities::ServerLink::wire {
namespace detail {

template <class T>
void readValue(const ReadNode& node, T& out);

template <class Record, class Member>
void readField(const ReadNode& object, const Field<Record, Member>& field, Record& out) {
    // A named local, because the node below keeps the address of this path.
    const Path path = object.path().field(field.name);
    if (const JsonValue* value = object.member(field.name)) {
        const ReadNode node(*value, path);
        if (!node.isNull()) readValue(node, out.*field.member);
    }
}

template <class T>
void readValue(const ReadNode& node, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        out = node.string();
    } else if constexpr (std::is_same_v<T, bool>) {
        out = node.boolean();
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        out = node.integer();
    } else if constexpr (std::is_same_v<T, float>) {
        out = node.number();
    } else if constexpr (WireRecord<T>) {
        static_assert(namesAreUnique<T>(), "two fields of this record share a key");
        node.expectObject();
        std::apply([&](const auto&... fields) { (readField(node, fields, out), ...); }, T::fields());
    } else if constexpr (isList<T>) {
        // Elements gather in a local list. A null element still takes its place as a zero value,
        // so [1,null,3] read as integers gives 1, 0, 3 and later positions do not shift.
        const std::size_t size = node.arraySize();
        T list;
        list.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            const Path path = node.path().element(i);
            const ReadNode element(node.element(i), path);
            typename T::value_type value{};
            if (!element.isNull()) readValue(element, value);
            list.push_back(std::move(value));
        }
        out = std::move(list);
    } else {
        static_assert(unsupportedType<T>,
                      "a wire field is std::string, std::int32_t, float, bool, a record or a std::vector of these");
    }
}

}  // namespace detail

template <WireRecord T>
T fromJson(std::string_view text) {
    const detail::Path root = detail::Path::root(typeid(T));
    // Owns the tree that the nodes point into, so it has to live until readValue returns.
    const detail::ParsedJson parsed(text, root);
    T record{};
    detail::readValue(detail::ReadNode(parsed.root(), root), record);
    return record;
}

}  // namespace QuorvexUtilities::ServerLink::wire
