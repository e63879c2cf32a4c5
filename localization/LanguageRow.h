#pragma once
// One language offered by the language panel; tapping it picks that language on its panel.

#include "engine/Component.h"

#include <string>

namespace engine {
class Node;
}

class LanguagePanel;

class LanguageRow : public engine::Component {
public:
    std::string languageID;
    engine::Node* selectedFrame = nullptr;  // visible while the row is highlighted
    LanguagePanel* panel = nullptr;         // the panel that made the row

    void select();  // bound to tapping the row
    void highlightSelected();
    void unselect();

protected:
    void onDestroy() override;
};
