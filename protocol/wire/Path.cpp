/*
 * Turns a chain of path steps into text and puts that text in front of a WireError's message.
 * toString() climbs to the root by recursion and appends on the way back, so each parent step must
 * still be alive when fail() is called.
 */
#include "protocol/wire/Path.h"

#include "protocol/wire/WireError.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace QuorvexUtilities::ServerLink::wire::detail {
namespace {

// The record's own name without its namespaces: "QuorvexUtilities::ServerLink::User" -> "User".
std::string recordName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    // Without a demangled name the raw type name is used, so an error can still be reported.
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

}  // namespace

std::string Path::toString() const {
    std::string text = parent_ ? parent_->toString() : std::string();
    if (record_) {
        text += recordName(*record_);
    } else if (!name_.empty()) {
        text += '.';
        text += name_;
    } else {
        text += '[' + std::to_string(index_) + ']';
    }
    return text;
}

void Path::fail(std::string_view problem) const {
    throw WireError(toString() + ": " + std::string(problem));
}

}  // namespace QuorvexUtilities::ServerLink::wire::detail
