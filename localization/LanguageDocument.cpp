/*
 * Turns JSON text into a Language in one pass, checking the JSON type of each key it reads before
 * taking the value. The helpers put the place in front of the message, so a number as the third
 * field's value is reported at "fields[2].value". The language is a local returned at the end, so
 * a throw midway leaves the caller with nothing.
 */
#include "localization/LanguageDocument.h"

#include <nlohmann/json.hpp>

namespace QuorvexUtilities::Localization {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw LanguageDocumentError(where + ": " + what);
}

std::string text(const json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    // With replace, dump substitutes invalid UTF-8 instead of throwing, so the refusal stays a
    // LanguageDocumentError.
    if (!it->is_string()) fail(where + "." + key, "expected a string, got " + it->dump(-1, ' ', false, json::error_handler_t::replace));
    return it->get<std::string>();
}

}  // namespace

Language parseLanguage(std::string_view document) {
    json root;
    try {
        root = json::parse(document);
    } catch (const json::exception& e) {  // a syntax error, or a number out of range such as 1e999
        // Translated because parseLanguages in the manager catches only LanguageDocumentError.
        throw LanguageDocumentError(std::string("not JSON: ") + e.what());
    }
    if (!root.is_object()) fail("document", "expected an object");

    Language language;
    language.id = text(root, "id", "document");
    if (const auto rtl = root.find("isRTL"); rtl != root.end() && !rtl->is_null()) {
        if (!rtl->is_boolean()) fail("isRTL", "expected true or false, got " + rtl->dump(-1, ' ', false, json::error_handler_t::replace));
        language.isRTL = rtl->get<bool>();
    }
    const auto fields = root.find("fields");
    // The id and direction read so far are kept: a language without texts is valid.
    if (fields == root.end() || fields->is_null()) return language;
    if (!fields->is_array()) fail("fields", "expected an array");
    language.fields.reserve(fields->size());
    for (std::size_t i = 0; i < fields->size(); ++i) {
        const json& entry = (*fields)[i];
        const std::string where = "fields[" + std::to_string(i) + "]";
        if (!entry.is_object()) fail(where, "expected an object");
        language.fields.push_back(Field{text(entry, "id", where), text(entry, "value", where)});
    }
    return language;
}

}  // namespace QuorvexUtilities::Localization
