#pragma once
// One language: its id, its direction and every text it has, in document order.

#include "localization/Field.h"

#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace QuorvexUtilities::Localization {

class Language {
public:
    std::string id;
    bool isRTL = false;
    std::vector<Field> fields;

    // The text of `textId`, or `textId` itself (with an error in the log) when the language has
    // no field with that id or the field's value is empty. The first field with the id wins.
    [[nodiscard]] std::string getValueById(const std::string& textId) const;

    // Where lookup misses are reported; none: they are not reported.
    void setLog(engine::Log* log) { log_ = log; }

private:
    engine::Log* log_ = nullptr;
};

}  // namespace QuorvexUtilities::Localization
