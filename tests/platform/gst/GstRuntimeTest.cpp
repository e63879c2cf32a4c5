/*
 * Checks that `missingElements` returns just the names GStreamer cannot find, and that the
 * elements listed for calls are installed on the machine running the tests.
 */
#include "platform/gst/GstRuntime.h"

#include <gtest/gtest.h>

namespace {

TEST(GstRuntime, NamesOnlyTheElementsThisMachineLacks) {
    // The made-up name sits between two real ones.
    const auto missing = zembrik::gst::missingElements({"webrtcbin", "no-such-element-here", "appsink"});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing.front(), "no-such-element-here");
}

TEST(GstRuntime, TheCallsElementsAreInstalled) {
    EXPECT_TRUE(zembrik::gst::missingElements({"webrtcbin", "nicesrc", "vp8enc", "vp8dec", "opusenc", "opusdec",
                                               "videotestsrc", "audiotestsrc", "videoconvert"})
                    .empty());
}

}  // namespace
