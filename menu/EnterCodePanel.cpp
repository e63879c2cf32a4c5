#include "menu/EnterCodePanel.h"

#include "diagnostics/DesignEventsManager.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "menu/MainMenuManager.h"

void EnterCodePanel::awake() {
    if (!input) input = &node().child(INPUT).require<engine::InputField>();
    node().child(JOIN_BUTTON).require<engine::Button>().onClick.subscribe(this, &EnterCodePanel::join);
    node().child(CLOSE_BUTTON).require<engine::Button>().onClick.subscribe(this, &EnterCodePanel::hide);
    input->onEndEdit.subscribe(this, [this](const std::string&) { join(); });
}

void EnterCodePanel::onEnable() {
    if (input) input->text = "";
}

void EnterCodePanel::join() {
    if (!node().activeInHierarchy()) return;  // the Return key after the panel closed
    if (MainMenuManager* menu = MainMenuManager::Instance) {
        menu->joinRoomWithCode(input->text);
        // Counted for malformed codes too.
        menu->sendDesignEvent(DesignEventsManager::JOINWITHCODE);
    }
    hide();
}

void EnterCodePanel::hide() { node().setActive(false); }
