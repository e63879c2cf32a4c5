#pragma once
// The machine's cameras as GStreamer's video4linux2 provider lists them. A machine without one
// gets a generated moving picture instead, named so, so that the menu's background still shows
// what a camera would.

#include "video/CameraSource.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::gst {

class CameraDevices final : public CameraSource {
public:
    static constexpr const char* GENERATED = "Generated moving picture (no camera found)";

    // `frameArrived` runs on GStreamer's thread after each frame of every stream opened here.
    explicit CameraDevices(std::function<void()> frameArrived) : frameArrived_(std::move(frameArrived)) {}

    [[nodiscard]] std::vector<std::string> devices() override;
    // Throws std::runtime_error for a name devices() did not list, or a camera that cannot be opened.
    [[nodiscard]] std::unique_ptr<CameraFeed> open(const std::string& name) override;

private:
    std::function<void()> frameArrived_;
    std::map<std::string, std::string> sources_;  // name -> source part of the pipeline
};

}  // namespace platform::gst
