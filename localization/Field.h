#pragma once
// One text of a language: its id and the text shown for it.

#include <string>

namespace QuorvexUtilities::Localization {

struct Field {
    std::string id;
    std::string value;  // empty: no value
    bool operator==(const Field&) const = default;
};

}  // namespace QuorvexUtilities::Localization
