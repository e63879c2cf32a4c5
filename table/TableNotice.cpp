/*
 * Shows a message on its node and hides the node again after `showFor` seconds.
 */
#include "table/TableNotice.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MenuTexts.h"

void TableNotice::show(const std::string& message) {
    shown_ = message;
    if (auto* label = node().get<engine::Text>()) menu::show(*label, message);
    node().setActive(true);
    if (hiding_) stopRoutine(hiding_);
    hiding_ = startRoutine(hideLater());
}

engine::Routine TableNotice::hideLater() {
    co_await engine::seconds(settings.showFor);
    // Cleared at the end, so the next show() has no finished routine to stop.
    hiding_ = 0;
    node().setActive(false);
}
