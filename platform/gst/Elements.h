#pragma once
// The pieces the call builds its pipeline from: elements by factory name, an appsink that hands
// every picture on as RGBA, and the camera to use.

#include "video/VideoCall.h"

#include <functional>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;

namespace zembrik::gst {

// A new element; throws std::runtime_error naming the factory when GStreamer has none.
GstElement* makeElement(const char* factory);

// An appsink that takes RGBA and calls `onFrame` on GStreamer's thread with each picture (rows
// without padding), keeping only the newest when the handler is slow.
GstElement* makeRgbaSink(std::function<void(std::shared_ptr<const video::Frame>)> onFrame);

// The first /dev/video* there is, or empty.
std::string firstCamera();

}  // namespace zembrik::gst
