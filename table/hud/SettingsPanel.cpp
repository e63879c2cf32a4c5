#include "table/hud/SettingsPanel.h"

#include "engine/Engine.h"
#include "engine/LayoutBinding.h"
#include "engine/Node.h"
#include "server_link/NetworkManager.h"
#include "table/AudioManager.h"
#include "table/GameManager.h"
#include "video/VideoConferenceController.h"

void SettingsPanel::awake() {
    namespace layout = engine::layout;
    cameraToggle = layout::onToggle(*this, CAMERA_TOGGLE, [this](bool isOn) { onToggleCamera(isOn); });
    microphoneToggle = layout::onToggle(*this, MICROPHONE_TOGGLE, [this](bool isOn) { onToggleMicrophone(isOn); });
    headphonesToggle = layout::onToggle(*this, HEADPHONES_TOGGLE, [this](bool isOn) { onToggleHeadphones(isOn); });
    layout::onButton(*this, CLOSE_BUTTON, [this] { hide(); });
}

void SettingsPanel::onToggleCamera(bool isOn) {
    GameManager* table = GameManager::Instance;
    if (!table || !NetworkManager::Instance) {
        engine().log().error("SettingsPanel: the camera switch works at a table only");
        return;
    }
    // A chat mode of true shows the picture, so the switch's own position is sent: sending its
    // opposite would hide the picture exactly when the player turns the camera on.
    NetworkManager::Instance->proxyManager.roomProxy.setChatMode(isOn);
    GameManager::ChatModeResponse change;
    change.player_id = table->localPlayerID();
    change.value = isOn;
    table->chatModeChanged(change);
}

void SettingsPanel::onToggleMicrophone(bool /*isOn*/) {
    GameManager* table = GameManager::Instance;
    if (!table || !table->references.videoConferenceController) {
        engine().log().error("SettingsPanel: the microphone switch needs the table's video conference");
        return;
    }
    table->references.videoConferenceController->ToggleMuteLocalAudio();
}

void SettingsPanel::onToggleHeadphones(bool isOn) {
    GameManager* table = GameManager::Instance;
    if (!table || !table->references.audioManager) {
        engine().log().error("SettingsPanel: the headphones switch needs the table's AudioManager");
        return;
    }
    table->references.audioManager->ToggleSpeaker(isOn);
}

void SettingsPanel::hide() { node().setActive(false); }
