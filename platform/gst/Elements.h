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

// For a sink added while the pipeline plays: it must not take the pipeline out of PLAYING until
// it prerolls (a sink's "async"; "async-handling" for a bin of sinks). Otherwise removing a peer
// during that state change deadlocks: the removal waits for a streaming thread held in preroll,
// which waits for the state change, which waits for the element being removed.
void keepPipelinePlaying(GstElement* sink);

// An appsink that takes RGBA and calls `onFrame` on GStreamer's thread with each picture (rows
// without padding), keeping only the newest when the handler is slow.
GstElement* makeRgbaSink(std::function<void(std::shared_ptr<const video::Frame>)> onFrame);

// The first /dev/video* there is, or empty.
std::string firstCamera();

}  // namespace zembrik::gst
