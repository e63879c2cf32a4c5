#pragma once
// A component's settings are a plain struct with its defaults, listing its fields once:
//
//   struct Settings {
//       double readyDelay = 6;  // seconds
//       static constexpr auto fields() {
//           using namespace engine::settings;
//           return std::tuple{field("readyDelay", &Settings::readyDelay, Check::nonNegative)};
//       }
//   };
//
// The list is what the settings loader reads by name, checks and describes, the way a wire
// record's fields() is what the JSON reader fills. The app places each struct in a table of its
// settings file; a field may name another table when the file groups it elsewhere.

#include <string_view>
#include <tuple>
#include <type_traits>

namespace engine::settings {

enum class Check {
    none,
    nonEmpty,     // a string with text
    port,         // 1 to 65535
    nonNegative,  // 0 or more
    positive,     // more than 0
    scheme,       // "http" or "https"
    httpUrl,      // http:// or https:// with a host
    wsUrl,        // ws:// or wss:// with a host
    iceServers,   // each stun:, turn: or turns:
    folder,       // a folder; a relative one is taken from the folder of the file that sets it
};

template <class Group, class Member>
struct Field {
    std::string_view name;  // the key, exactly as the settings file spells it
    Member Group::*member;
    Check check = Check::none;
    const char* secretVariable = nullptr;  // set for a secret: never shown, and also read from it
    std::string_view table;                // empty: the table the app places the struct in

    [[nodiscard]] constexpr bool secret() const { return secretVariable != nullptr; }
    [[nodiscard]] constexpr Field in(std::string_view otherTable) const {
        Field moved = *this;
        moved.table = otherTable;
        return moved;
    }
};

template <class Group, class Member>
constexpr Field<Group, Member> field(std::string_view name, Member Group::*member, Check check = Check::none) {
    return {name, member, check, nullptr, {}};
}

// A secret may also come from the environment variable `variable`, which wins over every file.
template <class Group, class Member>
constexpr Field<Group, Member> secret(std::string_view name, Member Group::*member, const char* variable) {
    return {name, member, Check::none, variable, {}};
}

// Calls visit(field, value) for each field of `group`, in the order of its list. `G` may be const.
template <class G, class Visit>
void forEachField(G& group, Visit&& visit) {
    std::apply([&](const auto&... fields) { (visit(fields, group.*(fields.member)), ...); },
               std::remove_const_t<G>::fields());
}

}  // namespace engine::settings
