/*
 * Pins down how an SDP text is read for what its author will send, and how many media it
 * describes. Each table row adds its own lines to a fixed session header and asks the same
 * question for video and for audio; the checks after the table count media. Only strings go in, so
 * no call is set up here.
 */
#include "platform/gst/CallMedia.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::gst::describedMedia;
using platform::gst::describesSending;

// Attributes in the session argument come before the first m-line and so apply to the whole
// description, while those in media belong to the m-line above them. Both arguments must bring
// their own CRLF line ends.
std::string description(const std::string& session, const std::string& media) {
    return "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n" + session + media;
}

TEST(CallMediaTest, ADescriptionSendsAMediumOnlyOnAnOpenMLineThatIsNotReceiveOnly) {
    const std::string video = "m=video 9 UDP/TLS/RTP/SAVPF 96\r\nc=IN IP4 0.0.0.0\r\na=rtpmap:96 VP8/90000\r\n";
    const std::string audio = "m=audio 9 UDP/TLS/RTP/SAVPF 97\r\nc=IN IP4 0.0.0.0\r\na=rtpmap:97 OPUS/48000/2\r\n";
    struct Case {
        const char* name;
        std::string sdp;
        bool video;
        bool audio;
    };
    // Port 0 refuses a medium unless its mid is in the BUNDLE group: audio1 is listed and sends,
    // audio10 is not and does not. A session direction reaches only m-lines without their own, so
    // under a session recvonly the video with a=sendrecv sends and the bare audio does not.
    const Case cases[] = {
        {"sendrecv both", description("", video + "a=sendrecv\r\n" + audio + "a=sendrecv\r\n"), true, true},
        {"no direction is sendrecv", description("", video + audio), true, true},
        {"sendonly", description("", video + "a=sendonly\r\n"), true, false},
        {"video recvonly", description("", video + "a=recvonly\r\n" + audio + "a=sendrecv\r\n"), false, true},
        {"audio inactive", description("", video + "a=sendrecv\r\n" + audio + "a=inactive\r\n"), true, false},
        {"refused: port 0", description("", "m=video 0 UDP/TLS/RTP/SAVPF 96\r\na=sendrecv\r\n"), false, false},
        {"port 0 in a BUNDLE group is not refused",
         description("a=group:BUNDLE video0 audio1\r\n", video + "a=mid:video0\r\na=recvonly\r\n" +
                                                             "m=audio 0 UDP/TLS/RTP/SAVPF 97\r\na=mid:audio1\r\na=sendrecv\r\n"),
         false, true},
        {"port 0 outside the group is",
         description("a=group:BUNDLE video0\r\n", video + "a=mid:video0\r\n" +
                                                      "m=audio 0 UDP/TLS/RTP/SAVPF 97\r\na=mid:audio10\r\na=sendrecv\r\n"),
         true, false},
        {"no video m-line", description("", audio), false, true},
        {"session recvonly", description("a=recvonly\r\n", video + audio), false, false},
        {"the m-line's own direction wins", description("a=recvonly\r\n", video + "a=sendrecv\r\n" + audio), true, false},
        {"a second video m-line sends", description("", video + "a=recvonly\r\n" + video + "a=sendonly\r\n"), true, false},
        {"not a description", "hello", false, false},
        {"empty", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describesSending(c.sdp, "video"), c.video);
        EXPECT_EQ(describesSending(c.sdp, "audio"), c.audio);
    }
    EXPECT_EQ(describedMedia(description("", video + audio)), 2u);
    // A group line without mids and without any m-line counts as zero media.
    EXPECT_EQ(describedMedia(description("a=group:BUNDLE\r\n", "")), 0u) << "an offer made before any stream";
    EXPECT_EQ(describedMedia("hello"), 0u);
}

}  // namespace
