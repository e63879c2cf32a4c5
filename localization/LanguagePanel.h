#pragma once
// The main menu's language choice: one row per loaded language, the picked row highlighted, and
// the language changed only on confirm. Closing without confirming keeps the current language.
//
// Rows are copies of `rowTemplate` (usually hidden) made under `rowsParent`. The template holds a
// Button on its root, a child "Label" with a Text (the language's own name) and a child
// "SelectedFrame" shown while the row is picked.

#include "engine/Component.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}

class LanguageRow;

class LanguagePanel : public engine::Component {
public:
    std::vector<LanguageRow*> rows;
    std::string selectedID;

    const engine::Node* rowTemplate = nullptr;
    engine::Node* rowsParent = nullptr;

    static constexpr const char* LABEL = "Label";
    static constexpr const char* SELECTED_FRAME = "SelectedFrame";
    // Each language's own name, looked up in that language for its row.
    static constexpr const char* LANGUAGE_NAME_ID = "language_name";

    // Replaces the rows by one per language of LocalizationManager::Instance, in document order.
    void createRows();

    void show();
    void hide();
    void highlightSelected(const std::string& id);
    void select(const std::string& id);
    void resetRows();
    void confirm();

protected:
    void onDestroy() override;

private:
    friend class LanguageRow;
    void forgetRow(const LanguageRow& row);
};
