#include "localization/LocalizationText.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "localization/LocalizationManager.h"

#include <algorithm>

namespace QuorvexUtilities::Localization {

void LocalizationText::onEnable() {
    textField = node().get<engine::Text>();
    if (!textField) {
        engine().log().error("LocalizationText on '" + node().path() + "' has no text component");
        return;
    }
    LocalizationManager* manager = LocalizationManager::Instance;
    if (!manager) {
        engine().log().error("LocalizationText on '" + node().path() + "' was shown before LocalizationManager exists");
        return;
    }
    manager->initiatedTexts.push_back(this);
    registeredWith_ = manager;
    setText();
}

// Leaves through registeredWith_ rather than Instance, which may by now be another manager or
// null. A null pointer means the label never registered or its manager is gone.
void LocalizationText::onDisable() {
    if (!registeredWith_) return;
    auto& texts = registeredWith_->initiatedTexts;
    if (const auto it = std::find(texts.begin(), texts.end(), this); it != texts.end()) texts.erase(it);
    registeredWith_ = nullptr;
}

void LocalizationText::setText() {
    const LocalizationManager* manager = LocalizationManager::Instance;
    if (!textField || !manager) return;
    textField->font = manager->currentFont;
    // The front end shapes and orders right-to-left script itself; the text stays in logical order.
    textField->rightToLeft = manager->currentLanguage.isRTL;
    std::string text = manager->currentLanguage.getValueById(id);
    if (const auto at = text.find("{0}"); at != std::string::npos && !argument.empty()) text.replace(at, 3, argument);
    textField->text = std::move(text);
}

}  // namespace QuorvexUtilities::Localization
