/*
 * Passes a tap on to the panel and shows or hides the frame; a null panel or frame makes the call
 * do nothing.
 */
#include "localization/LanguageRow.h"

#include "engine/Node.h"
#include "localization/LanguagePanel.h"

void LanguageRow::select() {
    if (panel) panel->select(languageID);
}

void LanguageRow::highlightSelected() {
    if (selectedFrame) selectedFrame->setActive(true);
}

void LanguageRow::unselect() {
    if (selectedFrame) selectedFrame->setActive(false);
}

void LanguageRow::onDestroy() {
    if (panel) panel->forgetRow(*this);
}
