#include "platform/gst/GstRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GstRuntime, NamesOnlyTheElementsThisMachineLacks) {
    const auto missing = platform::gst::missingElements({"webrtcbin", "no-such-element-here", "appsink"});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing.front(), "no-such-element-here");
}

// Every element the call and the cameras make, so that a machine whose install step lacks a plugin
// package fails here by name rather than in the middle of a call.
TEST(GstRuntime, TheCallsElementsAreInstalled) {
    const std::vector<std::string> used = {
        "webrtcbin", "nicesrc", "nicesink",                                   // plugins-bad, gstreamer1.0-nice
        "vp8enc", "vp8dec", "rtpvp8pay", "rtpopuspay", "v4l2src",             // plugins-good
        "opusenc", "opusdec", "videotestsrc", "audiotestsrc", "videoconvert",  // plugins-base
        "videoscale", "audioconvert", "audioresample", "volume", "appsink", "decodebin",
        "autoaudiosrc", "autoaudiosink",                                       // plugins-good
        "queue", "tee", "capsfilter", "fakesink",                              // the core
    };
    EXPECT_EQ(platform::gst::missingElements(used), std::vector<std::string>{});
}

}  // namespace
