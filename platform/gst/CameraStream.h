#pragma once
// One camera's picture through GStreamer: the source, scaled to a width of 640, turned a quarter
// turn the way a phone's sensor delivers it (the menu's surfaces turn it back), and converted to
// RGBA into a sink that the main thread empties once per frame.

#include "video/CameraSource.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::gst {

class CameraStream final : public CameraFeed {
public:
    // `source` is the source part of a gst-launch line, e.g. "v4l2src device=/dev/video0".
    // Opens it (not playing yet); throws std::runtime_error with GStreamer's words when the line
    // does not parse or the device cannot be opened. `frameArrived` runs on GStreamer's thread
    // after each new frame (to wake the main loop).
    CameraStream(const std::string& source, std::function<void()> frameArrived);
    ~CameraStream() override;
    CameraStream(const CameraStream&) = delete;
    CameraStream& operator=(const CameraStream&) = delete;

    void Play() override;
    void Stop() override;
    void update() override;
    [[nodiscard]] std::shared_ptr<const engine::Texture> texture() const override { return texture_; }

private:
    struct Pipeline;
    std::unique_ptr<Pipeline> pipeline_;
    std::shared_ptr<engine::Texture> texture_;
};

}  // namespace platform::gst
