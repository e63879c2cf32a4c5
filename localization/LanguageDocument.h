#pragma once
// The language data document: one JSON object
//   {"id": "english", "isRTL": false, "fields": [{"id": "table_status_ask", "value": "Ask"}, ...]}
// Unknown keys are ignored; an absent key (or null) leaves its field empty, false or without texts.

#include "localization/Language.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace QuorvexUtilities::Localization {

// A document that is not JSON or whose keys have the wrong JSON types. The message says where.
class LanguageDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads one whole document. Throws LanguageDocumentError; never returns a half-read language.
Language parseLanguage(std::string_view json);

}  // namespace QuorvexUtilities::Localization
