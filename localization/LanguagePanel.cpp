/*
 * Builds the rows of the language choice and keeps the pick apart from the language in use: select
 * moves only the highlight and selectedID, and confirm hands selectedID to the manager. Rows and
 * panel point at each other, so whichever is destroyed first clears the other's pointer. show
 * highlights only rows that createRows has already made.
 */
#include "localization/LanguagePanel.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "localization/LanguageRow.h"
#include "localization/LocalizationManager.h"

#include <algorithm>

using QuorvexUtilities::Localization::LocalizationManager;

void LanguagePanel::createRows() {
    LocalizationManager* manager = LocalizationManager::Instance;
    if (!manager || !rowTemplate || !rowsParent) {
        engine().log().error("LanguagePanel on '" + node().path() +
                             "' needs a LocalizationManager, a row template and a parent for the rows");
        return;
    }
    // Walks a copy and cuts the back pointer first, because a row's onDestroy with its panel still
    // set calls forgetRow, which erases from rows.
    for (LanguageRow* row : std::vector<LanguageRow*>(rows)) {
        row->panel = nullptr;
        row->node().destroy();
    }
    rows.clear();

    for (const auto& language : manager->languages) {
        engine::Node& copy = engine().instantiate(*rowTemplate, *rowsParent);
        copy.setName(language.id);
        auto& row = copy.add<LanguageRow>();
        row.languageID = language.id;
        row.selectedFrame = &copy.child(SELECTED_FRAME);
        row.panel = this;
        auto& label = copy.child(LABEL).require<engine::Text>();
        // A language without this text shows "language_name" as its label, since a miss returns
        // the id.
        label.text = language.getValueById(LANGUAGE_NAME_ID);
        label.rightToLeft = language.isRTL;
        label.font = language.isRTL ? manager->RTLFont : manager->LTRFont;
        copy.require<engine::Button>().onClick.subscribe(&row, &LanguageRow::select);
        row.unselect();
        // Done last, once the label and the tap handler are in place; the template is usually
        // hidden.
        copy.setActive(true);
        rows.push_back(&row);
    }
}

void LanguagePanel::show() {
    node().setActive(true);
    const std::string current = LocalizationManager::Instance ? LocalizationManager::Instance->currentLanguage.id : "";
    highlightSelected(current);
    // Starting from the current language drops a pick left by an earlier unconfirmed visit.
    selectedID = current;
}

void LanguagePanel::hide() { node().setActive(false); }

void LanguagePanel::highlightSelected(const std::string& id) {
    resetRows();
    // An id without a row leaves no row highlighted, as resetRows has already cleared them.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const LanguageRow* r) { return r->languageID == id; });
    if (row != rows.end()) (*row)->highlightSelected();
}

void LanguagePanel::select(const std::string& id) {
    highlightSelected(id);
    selectedID = id;
}

void LanguagePanel::resetRows() {
    for (LanguageRow* row : rows) row->unselect();
}

void LanguagePanel::confirm() {
    if (LocalizationManager::Instance) LocalizationManager::Instance->setLanguage(selectedID);
    hide();
}

void LanguagePanel::onDestroy() {
    // Rows may outlive the panel; with a null panel their select and onDestroy do nothing.
    for (LanguageRow* row : rows) row->panel = nullptr;
    rows.clear();
}

void LanguagePanel::forgetRow(const LanguageRow& row) {
    std::erase(rows, &row);
}
