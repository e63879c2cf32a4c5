#pragma once
// What the call sends. A camera gives the picture and a microphone the sound; `testPattern`
// puts a generated picture and a quiet tone in place of both. Without the device, and without
// `testPattern`, the call sends nothing of that kind and only receives it: nobody at the table is
// shown a picture or played a sound the player never made.

#include "engine/Log.h"
#include "platform/gst/GstCall.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::gst {

enum class Feed {
    None,       // nothing is sent
    Device,     // the camera or the microphone
    Generated,  // videotestsrc or audiotestsrc
};

struct CallMedia {
    Feed video = Feed::None;
    Feed audio = Feed::None;
    std::string camera;  // the device, when the picture comes from one
};

// What the devices of this machine allow; the choice is in `log`.
CallMedia chooseMedia(const CallOptions& options, engine::Log& log);

// Whether a capture device for sound is there (a loudspeaker's monitor does not count).
bool hasMicrophone();

// Whether the session description `sdp` sends `media` ("video" or "audio"): an m-line of that
// kind that is not refused (port 0 outside a BUNDLE group) nor recvonly or inactive. A text that does not parse sends
// nothing.
bool describesSending(std::string_view sdp, std::string_view media);

// The m-lines of `sdp`: none in a first offer made before any stream was added.
std::size_t describedMedia(std::string_view sdp);

}  // namespace platform::gst
