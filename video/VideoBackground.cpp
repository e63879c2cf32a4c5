/*
 * Plays the last-listed camera on the surface that belongs to the platform and keeps the other one
 * hidden. start() either plays at once or asks for the permission; a grant only sets a flag, and
 * update() then opens the camera, takes in its frames and sizes the surfaces.
 */
#include "video/VideoBackground.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Ui.h"
#include "video/PermissionPanel.h"
#include "video/PermissionsHelper.h"

#include <stdexcept>

namespace {

void show(engine::RawImage* surface, bool shown) {
    if (surface) surface->node().setActive(shown);
}

}  // namespace

engine::RawImage* VideoBackground::surface() const {
    return engine().device().platform == engine::RuntimePlatform::Android ? bgImg : bgImgIOS;
}

engine::RawImage* VideoBackground::otherSurface() const { return surface() == bgImg ? bgImgIOS : bgImg; }

void VideoBackground::start() {
    show(bgImg, false);
    show(bgImgIOS, false);
    // True means that webcamTexture has been set.
    if (SetupBGVideo()) webcamTexture->Play();
}

bool VideoBackground::SetupBGVideo() {
    if (!PermissionsHelper::HasVideoPermission()) {
        PermissionsHelper::RequestUserPermission(
            PermissionsHelper::CAMERA,
            {guard([this](const std::string& p) { permissionGrantedCallback(p); }),
             guard([this](const std::string& p) { permissionDeniedCallback(p); })});
        return false;
    }
    try {
        openLastCamera();
        return true;
    } catch (const std::exception& failure) {
        fail(failure);
        return false;
    }
}

void VideoBackground::openLastCamera() {
    if (!cameras) throw std::runtime_error("this machine offers no cameras");
    const auto names = cameras->devices();
    if (names.empty()) throw std::runtime_error("there is no camera");
    // The new feed is opened before the assignment destroys an earlier one, so a failed opening
    // leaves that to fail().
    webcamTexture = cameras->open(names.back());
    engine().log().info(DEVICE_NAME + names.back());
    if (engine::RawImage* picture = surface()) {
        // There may be no picture before the first frame; update() supplies it later.
        picture->texture = webcamTexture->texture();
        picture->node().setActive(true);
    }
    show(otherSurface(), false);
    node().setActive(true);
}

void VideoBackground::runCamera() {
    try {
        openLastCamera();
        webcamTexture->Play();
    } catch (const std::exception& failure) {
        fail(failure);
    }
}

void VideoBackground::fail(const std::exception& failure) {
    engine().log().warning(SETUP_FAILED + std::string(failure.what()));
    // Without a feed update() has nothing left to poll, so the same failure is not logged every
    // frame.
    webcamTexture.reset();
    show(bgImg, false);
    show(bgImgIOS, false);
}

void VideoBackground::permissionGrantedCallback(const std::string& /*permission*/) {
    shouldPlay = true;
    if (permissionPanel) permissionPanel->hide();
}

void VideoBackground::permissionDeniedCallback(const std::string& /*permission*/) {
    if (permissionPanel) permissionPanel->hide();
}

void VideoBackground::update(float /*deltaTime*/) {
    if (shouldPlay) {
        // Cleared before the attempt, so a camera that fails to open is not tried again each
        // frame.
        shouldPlay = false;
        runCamera();
    }
    if (webcamTexture) {
        try {
            webcamTexture->update();
            // Set each frame because the feed may change to another texture when the frame size
            // changes.
            if (engine::RawImage* picture = surface()) picture->texture = webcamTexture->texture();
        } catch (const std::exception& failure) {
            fail(failure);
        }
    }
    for (engine::RawImage* s : {bgImg, bgImgIOS}) {
        if (!s || !s->node().parent()) continue;
        const engine::Vec2 parent = s->node().parent()->size;
        // A parent of 1080 by 1920 gives a surface of 1920 by 1080, which covers it once turned.
        s->node().size = {parent.y, parent.x};
    }
}
