#pragma once
// A record is a plain struct that lists its fields once, in wire order:
//
//   struct OfferParam {
//       std::int32_t offer = 0;
//       static constexpr auto fields() { return std::tuple{wire::field("offer", &OfferParam::offer)}; }
//   };
//
// The list is the record's documentation: the writer emits the fields in this order and the
// reader looks each one up by this name. Field types: std::string, std::int32_t, float, bool,
// another record, or std::vector of any of these.

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

namespace QuorvexUtilities::ServerLink::wire {

template <class Record, class Member>
struct Field {
    std::string_view name;  // the key, exactly as the wire spells it
    Member Record::*member;
};

template <class Record, class Member>
constexpr Field<Record, Member> field(std::string_view name, Member Record::*member) {
    return {name, member};
}

template <class T>
concept WireRecord = requires { T::fields(); };

// The body of an RPC without arguments: {}.
struct EmptyRecord {
    static constexpr auto fields() { return std::tuple{}; }
};

namespace detail {

// Two fields under one key would make the reader fill both from the same value.
template <WireRecord R>
consteval bool namesAreUnique() {
    return std::apply(
        [](const auto&... fields) {
            const std::array<std::string_view, sizeof...(fields)> names{fields.name...};
            for (std::size_t i = 0; i < names.size(); ++i)
                for (std::size_t j = i + 1; j < names.size(); ++j)
                    if (names[i] == names[j]) return false;
            return true;
        },
        R::fields());
}

}  // namespace detail
}  // namespace QuorvexUtilities::ServerLink::wire
