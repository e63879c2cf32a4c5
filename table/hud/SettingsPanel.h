#pragma once
// The table's media settings: the camera switch turns the local player's picture on the table
// (told to the backend, and shown at once on the local seat), every change of the microphone
// switch flips the call's muting, and the headphones switch goes straight to the loudspeaker.
//
// Layout, under the panel's node: Toggles "CameraToggle", "MicrophoneToggle" and
// "HeadphonesToggle" (their first positions are the layout's), and the Button "CloseButton".

#include "engine/Component.h"

namespace engine {
class Toggle;
}

class SettingsPanel : public engine::Component {
public:
    static constexpr const char* CAMERA_TOGGLE = "CameraToggle";
    static constexpr const char* MICROPHONE_TOGGLE = "MicrophoneToggle";
    static constexpr const char* HEADPHONES_TOGGLE = "HeadphonesToggle";
    static constexpr const char* CLOSE_BUTTON = "CloseButton";

    engine::Toggle* cameraToggle = nullptr;
    engine::Toggle* microphoneToggle = nullptr;
    engine::Toggle* headphonesToggle = nullptr;

    void onToggleCamera(bool isOn);
    // The switch's position is not read: each change flips the muting.
    void onToggleMicrophone(bool isOn);
    void onToggleHeadphones(bool isOn);
    void hide();

protected:
    void awake() override;
};
