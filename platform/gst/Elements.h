#pragma once
// The pieces the call builds its pipeline from: elements by factory name, an appsink that hands
// every picture on as RGBA, and the camera to use.

#include "video/VideoCall.h"

#include <functional>
#include <memory>
#include <string>

typedef struct _GstElement GstElement;

namespace platform::gst {

// A new element; throws std::runtime_error naming the factory when GStreamer has none.
GstElement* makeElement(const char* factory);

// For a sink or a bin added while the pipeline plays: it must not take the pipeline out of
// PLAYING until it prerolls (a sink's "async" off; "async-handling" on for a bin, which then
// settles its children's state changes itself: a decodebin waits for its stream's first data, a
// webrtcbin for its peer). Otherwise the pipeline waits in PAUSED with every sink held in preroll,
// and removing a peer meanwhile deadlocks: the removal waits for a streaming thread held in
// preroll, which waits for the state change, which may wait for the element being removed.
void keepPipelinePlaying(GstElement* element);

// Takes `element` out of the playing `bin` for good: its state is locked first, so that no state
// change of the bin brings it back to PLAYING, then it is set to NULL, which joins its streaming
// threads, and only then is it removed and let go. An element let go while it still plays is
// disposed under a running thread.
void retire(GstElement* bin, GstElement* element);

// Sets what is left of a stopped bin to NULL: an element the bin did not stop (one added while it
// stopped) would otherwise be disposed while it plays. True when nothing had to be stopped.
bool settleToNull(GstElement* bin);

// An appsink that takes RGBA and calls `onFrame` on GStreamer's thread with each picture (rows
// without padding), keeping only the newest when the handler is slow. A picture that nobody
// holds any more takes the next one's pixels: a steady stream allocates nothing.
GstElement* makeRgbaSink(std::function<void(std::shared_ptr<const video::Frame>)> onFrame);

// The first /dev/video* there is, or empty.
std::string firstCamera();

}  // namespace platform::gst
