/*
 * Replaces the clipboard's content and logs the full text before the optional toast appears.
 */
#include "menu/ShareSheet.h"

#include "engine/Engine.h"
#include "engine/Node.h"

void ShareSheet::share(const std::string& text) {
    engine_.systemServices().setClipboardText(text);
    engine_.log().info(COPIED_MESSAGE + text);
    if (toast_) toast_->setActive(true);
}
