#pragma once
// The video call over GStreamer's webrtcbin: one pipeline per call with the camera (or a test
// picture) and the microphone (or a quiet tone), and one webrtcbin per remote peer (full mesh),
// VP8 and Opus. Peers find each other through the signalling service (one WebSocket, see
// docs/backend-signaling.md). What GStreamer's threads find is queued and raised by Update() on
// the caller's thread.

#include "engine/Log.h"
#include "video/SignalingLink.h"
#include "video/VideoCall.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::gst {

struct CallOptions {
    video::NetworkConfig network;
    std::string token;         // the session token, for the signalling's query; never logged
    std::string cameraDevice;  // empty: the first /dev/video*
    bool testPattern = false;  // videotestsrc and audiotestsrc whatever devices there are
    std::uint32_t testColour = 0xff808080;  // ARGB of the test picture
    int width = 640;
    int height = 480;
    int framesPerSecond = 15;
    bool playAudio = true;  // false: received sound goes nowhere (tests)
};

// Extra controls of the real call, for tests and benchmarks.
class GstCall : public video::ICall {
public:
    // Changes the size of the picture sent from now on.
    virtual void setSendSize(int width, int height) = 0;
    // Stops (true) or resumes sending pictures; the own picture and the sound go on.
    virtual void pauseSending(bool paused) = 0;
};

// nullptr, with the reason in `log`, when an element the call needs is missing. `wake` is
// called from GStreamer's threads whenever an event waits for Update().
std::unique_ptr<GstCall> makeGstCall(CallOptions options, video::SignalingConnector connector, engine::Log& log,
                                     std::function<void()> wake);

}  // namespace platform::gst
