#pragma once
// The languages of the app and the language in use. It loads every language document once,
// starts in Arabic on an Arabic system and in English otherwise, and keeps every shown localized
// label in step with the language and its font. The choice is never stored: each run starts from
// the system language again.

#include "engine/Event.h"
#include "engine/LongLived.h"
#include "localization/Language.h"
#include "localization/LocalizationAssets.h"

#include <filesystem>
#include <string>
#include <vector>

namespace QuorvexUtilities::Localization {

class LocalizationText;

struct LocalizationSettings {
    std::filesystem::path ids;                         // every text id, one per line
    FontAssets fonts;                                  // of the labels, by the language's direction
    std::vector<std::filesystem::path> languagesJson;  // one document each; the first is the fallback
};

class LocalizationManager : public engine::LongLived<LocalizationManager, engine::DuplicatePolicy::TakeOver> {
public:
    LocalizationManager() = default;
    explicit LocalizationManager(LocalizationSettings settings);

    // Settings.
    std::filesystem::path ids;
    std::string RTLFont;
    std::string LTRFont;
    std::vector<std::filesystem::path> languagesJson;

    // State.
    std::string currentFont;
    std::vector<Language> languages;
    // A copy, so that it stays valid while `languages` is rebuilt.
    Language currentLanguage;
    std::vector<LocalizationText*> initiatedTexts;

    // Raised after a language change has refreshed the shown labels, with the new language.
    engine::Event<const Language&> onLanguageChanged;

    void parseLanguages();
    void setLanguage(const std::string& id);
    void resetInitiated();
    // Development check of the documents against `ids`: looks up every id in every language and
    // returns the summary ("<n> errors. Check editor logs for more details."), empty when all are there.
    std::string verifyLanguage();

    static constexpr const char* SYSTEM_LANGUAGE_ARABIC = "Arabic";
    static constexpr const char* ENGLISH = "english";
    static constexpr const char* ARABIC = "arabic";

protected:
    void awake() override;
    void onDestroy() override;
};

}  // namespace QuorvexUtilities::Localization
