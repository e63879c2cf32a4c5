/*
 * Shows one message at a time over the menu; shown() returns its text until hide clears it.
 */
#include "menu/MenuMessage.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MenuTexts.h"

void MenuMessage::awake() {
    node().child(OK_BUTTON).require<engine::Button>().onClick.subscribe(this, &MenuMessage::hide);
}

void MenuMessage::show(const std::string& message) {
    engine().log().info("Menu message: " + message);
    shown_ = message;
    // Looked up on each call, so it does not depend on awake having run.
    menu::show(node().child(TEXT).require<engine::Text>(), message);
    node().setActive(true);
}

void MenuMessage::hide() {
    shown_.clear();
    node().setActive(false);
}
