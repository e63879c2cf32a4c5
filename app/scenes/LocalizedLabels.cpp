/*
 * Walks a node tree depth first, binding marked labels and adding up the count.
 */
#include "LocalizedLabels.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "localization/LocalizationText.h"

namespace app {

int localizeLabels(engine::Node& root) {
    int bound = 0;
    // "@play" binds the id "play"; a lone "@" is too short and stays plain text.
    if (auto* text = root.get<engine::Text>(); text && text->text->size() > 1 && text->text->front() == '@') {
        root.add<QuorvexUtilities::Localization::LocalizationText>(text->text->substr(1));
        ++bound;
    }
    for (const auto& child : root.children()) bound += localizeLabels(*child);
    return bound;
}

}  // namespace app
