/*
 * Finds a text by scanning the fields in order, so a caller that misses gets the id to show
 * instead of an empty label.
 */
#include "localization/Language.h"

#include "engine/Log.h"

#include <algorithm>

namespace QuorvexUtilities::Localization {

std::string Language::getValueById(const std::string& textId) const {
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.id == textId; });
    if (field != fields.end() && !field->value.empty()) return field->value;
    // A default-built language has no log until setLog, and then misses pass silently.
    if (log_) {
        if (field == fields.end())
            log_->error("ID:" + textId + " not found in " + id + " the id was returned.");
        else
            log_->error("ID:" + textId + " found in " + id + " but has no value. the id was returned.");
    }
    return textId;
}

}  // namespace QuorvexUtilities::Localization
