#include "menu/GenderSelectionPanel.h"

#include "engine/Node.h"
#include "engine/Ui.h"
#include "server_link/NetworkManager.h"
#include "protocol/records/ProtocolNames.h"

namespace {
constexpr std::string_view MALE = QuorvexUtilities::ServerLink::ServerVariable::MALE;
constexpr std::string_view FEMALE = QuorvexUtilities::ServerLink::ServerVariable::FEMALE;
}  // namespace

void GenderSelectionPanel::awake() { bind(); }

void GenderSelectionPanel::bind() {
    if (bound_) return;
    // Both awake and show come here; without this flag the second call would subscribe every
    // handler twice.
    bound_ = true;
    femaleToggle = &node().child(FEMALE_TOGGLE).require<engine::Toggle>();
    maleToggle = &node().child(MALE_TOGGLE).require<engine::Toggle>();
    // Only switching on is acted on. The other switch is then set without notice, so the two
    // handlers cannot set each other off.
    femaleToggle->onValueChanged.subscribe(this, [this](bool on) { if (on) exclusive(*femaleToggle, *maleToggle); });
    maleToggle->onValueChanged.subscribe(this, [this](bool on) { if (on) exclusive(*maleToggle, *femaleToggle); });
    node().child(SAVE_BUTTON).require<engine::Button>().onClick.subscribe(this, &GenderSelectionPanel::save);
    node().child(CLOSE_BUTTON).require<engine::Button>().onClick.subscribe(this, &GenderSelectionPanel::hide);
}

void GenderSelectionPanel::exclusive(engine::Toggle& on, engine::Toggle& other) {
    on.setIsOnWithoutNotify(true);
    other.setIsOnWithoutNotify(false);
}

void GenderSelectionPanel::show() {
    bind();  // a panel that has never been shown has not woken yet
    const NetworkManager* network = NetworkManager::Instance;
    // Without a network, a profile or exactly "Male", the female switch is chosen.
    const bool male = network && network->proxyManager.userProxy.user && network->proxyManager.userProxy.user->Gender == MALE;
    (male ? maleToggle : femaleToggle)->setIsOn(true);
    exclusive(male ? *maleToggle : *femaleToggle, male ? *femaleToggle : *maleToggle);
    node().setActive(true);
}

void GenderSelectionPanel::save() {
    if (NetworkManager* network = NetworkManager::Instance)
        network->proxyManager.userProxy.updateUser("", "", std::string(maleToggle->isOn() ? MALE : FEMALE), "", "");
    hide();
}

void GenderSelectionPanel::hide() { node().setActive(false); }
