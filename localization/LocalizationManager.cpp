#include "localization/LocalizationManager.h"

#include "engine/FileText.h"
#include "localization/LanguageDocument.h"
#include "localization/LocalizationText.h"

#include <algorithm>
#include <optional>

namespace QuorvexUtilities::Localization {

namespace {

// An empty optional marks a failed read, so it is not mistaken for an empty text.
std::optional<std::string> readText(const std::filesystem::path& file) {
    std::string text;
    if (engine::readFileText(file, text) != engine::FileRead::Done) return std::nullopt;
    return text;
}

// Splits at every line feed and keeps empty entries, so a trailing line feed yields an empty id.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (;;) {
        const auto end = text.find('\n', begin);
        // For example, "a\n\nb" gives "a", "" and "b", and an empty text gives one empty entry.
        lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) return lines;
        begin = end + 1;
    }
}

}  // namespace

// Only stores the settings; no document is read until awake.
LocalizationManager::LocalizationManager(LocalizationSettings settings)
    : ids(std::move(settings.ids)),
      RTLFont(std::move(settings.fonts.RTLFont)),
      LTRFont(std::move(settings.fonts.LTRFont)),
      languagesJson(std::move(settings.languagesJson)) {}

void LocalizationManager::awake() {
    claimInstance();
    parseLanguages();
    setLanguage(engine().device().systemLanguage == SYSTEM_LANGUAGE_ARABIC ? ARABIC : ENGLISH);
}

// Clears only pointers that name this manager, so a label registered with another one keeps its
// link.
void LocalizationManager::onDestroy() {
    // The labels must not reach back into a manager that is gone.
    for (LocalizationText* text : initiatedTexts)
        if (text->registeredWith_ == this) text->registeredWith_ = nullptr;
    initiatedTexts.clear();
}

// A document that fails is logged and skipped, so languages can be shorter than languagesJson and
// the fallback is the first one that loaded. currentLanguage is left as it was.
void LocalizationManager::parseLanguages() {
    languages.clear();
    for (const auto& document : languagesJson) {
        const auto text = readText(document);
        if (!text) {
            engine().log().error("Language document " + document.string() + " cannot be read");
            continue;
        }
        try {
            Language language = parseLanguage(*text);
            // Set before the move, so the stored language and later copies of it in
            // currentLanguage report their misses.
            language.setLog(&engine().log());
            languages.push_back(std::move(language));
        } catch (const LanguageDocumentError& e) {
            engine().log().error("Language document " + document.string() + " is not valid: " + e.what());
        }
    }
}

void LocalizationManager::setLanguage(const std::string& id) {
    auto found = std::find_if(languages.begin(), languages.end(), [&](const Language& l) { return l.id == id; });
    if (found == languages.end()) {
        engine().log().error("Language:" + id + " was not found, returning the first available language");
        found = languages.begin();
    }
    if (found != languages.end()) {
        currentLanguage = *found;
    } else {
        // Without any document every label shows its id rather than the app failing.
        engine().log().error("No language document is loaded: texts show their ids");
        currentLanguage = Language{};
        currentLanguage.setLog(&engine().log());
    }
    currentFont = currentLanguage.isRTL ? RTLFont : LTRFont;
    engine().setRightToLeft(currentLanguage.isRTL);
    resetInitiated();
    onLanguageChanged.raise(currentLanguage);
}

void LocalizationManager::resetInitiated() {
    for (std::size_t i = 0; i < initiatedTexts.size(); ++i) {
        LocalizationText* text = initiatedTexts[i];
        // A label whose node is already destroyed is skipped, even if it is still registered.
        if (!text->node().destroyed()) text->setText();
    }
}

std::string LocalizationManager::verifyLanguage() {
    // Reloads first, so the check sees the files as they are now; the shown labels are not
    // refreshed.
    parseLanguages();
    const auto list = readText(ids);
    if (!list) {
        const std::string problem = "Text id list " + ids.string() + " cannot be read";
        engine().log().error(problem);
        return problem;
    }
    const auto textIds = splitLines(*list);
    // Counts per language and id: two ids missing from each of two languages make 4 errors.
    int errors = 0;
    for (const Language& language : languages)
        for (const std::string& textId : textIds)
            if (language.getValueById(textId) == textId) ++errors;
    if (errors == 0) return {};
    return std::to_string(errors) + " errors. Check editor logs for more details.";
}

}  // namespace QuorvexUtilities::Localization
