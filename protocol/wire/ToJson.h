/*
 * Writes a record as JSON by walking it recursively, with each branch picked at compile time from
 * the value's exact type. writeValue() calls itself for fields and elements and hands down a Path
 * step, so that a bad float or string is reported with its place.
 */
#pragma once
// wire::toJson(record): the record's fields in declaration order, without white space.

#include "protocol/wire/Field.h"
#include "protocol/wire/JsonWriter.h"
#include "protocol/wire/Path.h"
#include "protocol/wire/Traits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

namespace QuorvexUtilities::ServerLink::wire {
namespace detail {

template <class T>
void writeValue(JsonWriter& out, const T& value, const Path& path) {
    if constexpr (std::is_same_v<T, std::string>) {
        out.string(value, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.boolean(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        out.integer(value);
    } else if constexpr (std::is_same_v<T, float>) {
        out.number(value, path);
    } else if constexpr (WireRecord<T>) {
        static_assert(namesAreUnique<T>(), "two fields of this record share a key");
        out.beginObject();
        // The fold runs left to right, which puts each key right before its value and keeps the
        // order of fields().
        std::apply(
            [&](const auto&... fields) {
                ((out.key(fields.name), writeValue(out, value.*fields.member, path.field(fields.name))), ...);
            },
            T::fields());
        out.endObject();
    } else if constexpr (isList<T>) {
        out.beginArray();
        for (std::size_t i = 0; i < value.size(); ++i) {
            // The named reference matters for std::vector<bool>, whose operator[] may return a
            // proxy: T is then deduced as bool and not as the proxy's type.
            const typename T::value_type& element = value[i];
            writeValue(out, element, path.element(i));
        }
        out.endArray();
    } else {
        static_assert(unsupportedType<T>,
                      "a wire field is std::string, std::int32_t, float, bool, a record or a std::vector of these");
    }
}

}  // namespace detail

// Throws WireError when a float is not finite or a string is not valid UTF-8.
template <WireRecord T>
std::string toJson(const T& record) {
    detail::JsonWriter out;
    detail::writeValue(out, record, detail::Path::root(typeid(T)));
    return out.take();
}

}  // namespace QuorvexUtilities::ServerLink::wire
