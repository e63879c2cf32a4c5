#pragma once
// Where a value sits inside the record being written or read. Each step lives on the stack of
// the recursive walk and points at its parent, so a path costs nothing until an error names it.

#include <cstddef>
#include <string>
#include <string_view>
#include <typeinfo>

namespace QuorvexUtilities::ServerLink::wire::detail {

class Path {
public:
    static Path root(const std::type_info& record) { return Path(nullptr, &record, {}, 0); }
    [[nodiscard]] Path field(std::string_view name) const { return Path(this, nullptr, name, 0); }
    [[nodiscard]] Path element(std::size_t index) const { return Path(this, nullptr, {}, index); }

    // "TableInfo.list_players[1].balance"
    [[nodiscard]] std::string toString() const;

    // Throws WireError with "<path>: <problem>".
    [[noreturn]] void fail(std::string_view problem) const;

private:
    Path(const Path* parent, const std::type_info* record, std::string_view name, std::size_t index)
        : parent_(parent), record_(record), name_(name), index_(index) {}

    const Path* parent_;
    const std::type_info* record_;  // set at the root only
    std::string_view name_;         // set for a field; empty for a list element
    std::size_t index_;
};

}  // namespace QuorvexUtilities::ServerLink::wire::detail
