/*
 * Turns text ids into the current language's words and puts them on labels with its font and
 * direction.
 */
#include "menu/MenuTexts.h"

#include "engine/Ui.h"
#include "localization/LocalizationManager.h"

using QuorvexUtilities::Localization::LocalizationManager;

namespace menu {

// Without a manager the id itself is the text. Only the first "{0}" is replaced: "No table {0}"
// with "42" gives "No table 42".
std::string text(const std::string& id, const std::string& argument) {
    std::string value = LocalizationManager::Instance ? LocalizationManager::Instance->currentLanguage.getValueById(id) : id;
    if (const auto at = value.find("{0}"); at != std::string::npos) value.replace(at, 3, argument);
    return value;
}

std::string isolated(const std::string& value) {
    // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE
    return "\u2068" + value + "\u2069";
}

void show(engine::Text& label, std::string value) {
    label.text = std::move(value);
    // Without a manager the label keeps its font and direction.
    if (const LocalizationManager* manager = LocalizationManager::Instance) {
        label.font = manager->currentFont;
        label.rightToLeft = manager->currentLanguage.isRTL;
    }
}

}  // namespace menu
