#pragma once
// The main menu's live camera background. It starts when its node is first shown: without the
// camera permission it asks for it and plays once granted; with it, it plays the camera listed
// last (a phone's front camera). The picture arrives turned a quarter turn, so each frame both
// surfaces take the parent's height as their width and its width as their height. A camera that
// cannot be opened, or fails later, is logged and leaves the background hidden.

#include "engine/Component.h"
#include "video/CameraSource.h"

#include <exception>
#include <memory>
#include <string>

namespace engine {
class RawImage;
}
class PermissionPanel;

class VideoBackground : public engine::Component {
public:
    static constexpr const char* SETUP_FAILED = "Couldn't setup BG Video camera. ";
    static constexpr const char* DEVICE_NAME = "Device name: ";

    // Set with the scene: the picture's surface on Android and on every other platform, the
    // menu's permission panel, and the system's cameras (none: this machine has no camera).
    engine::RawImage* bgImg = nullptr;
    engine::RawImage* bgImgIOS = nullptr;
    PermissionPanel* permissionPanel = nullptr;
    std::shared_ptr<CameraSource> cameras;

    std::unique_ptr<CameraFeed> webcamTexture;
    bool shouldPlay = false;  // set by the grant; the next frame starts the camera

    // Opens the last camera on the platform's surface; false when the permission is missing
    // (it is asked for) or the camera cannot be opened.
    bool SetupBGVideo();
    void runCamera();
    void permissionGrantedCallback(const std::string& permission);
    void permissionDeniedCallback(const std::string& permission);

protected:
    void start() override;
    void update(float deltaTime) override;

private:
    void openLastCamera();
    void fail(const std::exception& failure);
    [[nodiscard]] engine::RawImage* surface() const;
    [[nodiscard]] engine::RawImage* otherSurface() const;
};
