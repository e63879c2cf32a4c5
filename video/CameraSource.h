#pragma once
// The system's cameras and the live picture of one. A platform layer implements these (GStreamer
// on a desktop); game code sees frames only as engine textures, on the main thread.

#include "engine/Ui.h"

#include <memory>
#include <string>
#include <vector>

// One camera's stream. Frames come in on the platform's threads and are taken in on the main thread.
class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Takes the newest frame, if one came, into texture(); throws std::runtime_error saying why
    // when the camera has failed.
    virtual void update() = 0;
    // The picture, or none before the first frame. One texture is rewritten, its revision bumped,
    // for as long as the frame size stays.
    [[nodiscard]] virtual std::shared_ptr<const engine::Texture> texture() const = 0;
};

class CameraSource {
public:
    virtual ~CameraSource() = default;
    // The cameras' names, in the system's order.
    [[nodiscard]] virtual std::vector<std::string> devices() = 0;
    // The stream of the camera of that name, not playing yet; throws std::runtime_error saying why
    // when it cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<CameraFeed> open(const std::string& name) = 0;
};
