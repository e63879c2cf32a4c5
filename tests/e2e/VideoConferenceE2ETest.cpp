// The table's video conference end to end, on a headless engine.

#include "VideoConferenceFixture.h"

namespace {

using e2e::RemotePeer;
using e2e::VideoConferenceE2E;

TEST_F(VideoConferenceE2E, TwoPlayersSeeEachOtherAResizedPictureReplacesTheTextureAndAMutedPlayerWhoRejoinsIsHeard) {
    RemotePeer& x = sitDown();
    const std::string me = app->userId();
    ASSERT_TRUE(runUntil([&] { return logged("<color=green>Connection established</color>") == 1 && x.accepted == 1; }));
    ASSERT_TRUE(runUntil([&] { return !x.heard.empty() && shows(x); })) << "X's picture in X's seat";
    EXPECT_EQ(x.heard.front(), me + ",ios") << "a desktop announces itself as not Android";
    EXPECT_EQ(logged("Waiting for incoming call address: " + std::to_string(code)), 1);
    EXPECT_EQ(conference().videoViewCount(), 2u);
    const auto first = seatImage(x).texture.value();
    EXPECT_EQ(first->width, 640);
    EXPECT_EQ(first->height, 480);

    x.call->setSendSize(1280, 720);
    ASSERT_TRUE(runUntil([&] { return seatImage(x).texture && seatImage(x).texture->width == 1280; }));
    EXPECT_NE(seatImage(x).texture, first) << "a new size, a new texture";
    EXPECT_EQ(seatImage(x).texture->height, 720);

    const std::string xId = x.player.session().userId;
    conference().ToggleMutePlayer(xId);
    EXPECT_TRUE(conference().getPlayerMuteState(xId));

    x.call.reset();  // X's call ends: the app is alone in the conference
    ASSERT_TRUE(runUntil([&] { return logged("My Call Ended") == 1; }));
    EXPECT_EQ(logged("Call Ended"), 1);
    EXPECT_TRUE(icon().activeSelf()) << "the table restarts its conference";
    EXPECT_FALSE(seatImage(x).node().activeSelf());

    x.joinCall(std::to_string(code));
    ASSERT_TRUE(runUntil([&] { return shows(x); }));
    EXPECT_FALSE(conference().getPlayerMuteState(xId)) << "heard again after the re-announcement";
    ASSERT_TRUE(runUntil([&] { return !icon().activeSelf(); }, std::chrono::seconds(30)))
        << "the reset routine found a remote picture and kept the conference";
}

TEST_F(VideoConferenceE2E, ThreePlayersEachSeeTheOthersAndOneLeavingEndsOnlyItsCall) {
    RemotePeer& x = sitDown();
    RemotePeer& y = peer("video-device-0002");
    y.player.joinTable(code);
    ASSERT_TRUE(runUntil([] { return GameManager::Instance->players().size() == 3; }));
    y.joinCall(std::to_string(code));
    ASSERT_TRUE(runUntil([&] { return shows(x) && shows(y); })) << "each seat shows its own player's colour";
    EXPECT_EQ(logged("<color=green>Connection established</color>"), 2);
    // Everyone connects to everyone: three participants make three connections, two at each of
    // them.
    EXPECT_EQ(x.accepted, 2) << "X is connected to the app and to Y";
    EXPECT_EQ(y.accepted, 2);
    EXPECT_EQ(conference().videoViewCount(), 3u);

    y.call.reset();
    ASSERT_TRUE(runUntil([&] { return logged("Call Ended") == 1; }));
    // With X still connected the app is not alone, so the message seen when the last peer leaves
    // must not appear.
    EXPECT_EQ(logged("My Call Ended"), 0);
    EXPECT_EQ(conference().videoViewCount(), 2u);
    EXPECT_TRUE(shows(x));
}

// The app has no camera: it sends no picture, its own seat keeps the avatar, and the peer is told
// so and gets no picture of it; the peer's picture still plays in the app.
TEST_F(VideoConferenceE2E, APlayerWithoutACameraSendsNoPictureAndKeepsTheAvatar) {
    withoutCamera();
    RemotePeer& x = sitDown();
    ASSERT_TRUE(runUntil([&] { return x.accepted == 1 && shows(x); })) << "X's picture plays without a camera here";
    ASSERT_TRUE(runUntil([&] { return x.noVideo == 1; })) << "X is told that no picture comes";
    const double at = appEngine->time();
    ASSERT_TRUE(runUntil([&] { return x.frames[video::INVALID_CONNECTION_ID] > 30 && appEngine->time() - at > 1; }));
    EXPECT_EQ(x.frames.size(), 1u) << "X gets its own pictures only";
    EXPECT_EQ(ownImage().texture, nullptr) << "nothing over the own avatar";
    EXPECT_NE(ownAvatar().texture, nullptr);
}

// A peer without a camera shows its avatar in its seat, and its missing pictures are no stall.
TEST_F(VideoConferenceE2E, APeerWithoutACameraShowsItsAvatarAndCausesNoReset) {
    RemotePeer& x = sitDown(true, false);
    ASSERT_TRUE(runUntil([&] { return x.accepted == 1 && seatImage(x).node().activeSelf(); }));
    ASSERT_TRUE(runUntil([&] { return !x.frames.empty(); })) << "X receives the app's picture";
    EXPECT_EQ(x.noVideo, 0);
    const double at = appEngine->time();
    ASSERT_TRUE(runUntil([&] { return appEngine->time() - at > 15; })) << "longer than the stall time-out";
    EXPECT_EQ(seatImage(x).texture, nullptr) << "X's avatar, not a square";
    EXPECT_NE(avatarOf(x).texture, nullptr);
    EXPECT_EQ(logged("Game Manager restarts the video conference"), 0);
    EXPECT_FALSE(icon().activeSelf());
}

// Alone at the table the app encodes nothing; a peer joining opens the valves, the last
// peer's leaving closes them, and the own picture plays throughout.
TEST_F(VideoConferenceE2E, TheAppEncodesOnlyWhileAPeerIsInTheCall) {
    RemotePeer& x = sitDown(false);
    ASSERT_TRUE(runUntil([&] { return logged("Waiting for incoming call address: " + std::to_string(code)) == 1; }));
    ASSERT_TRUE(runUntil([&] { return ownImage().texture && ownImage().texture->revision > 15; })) << "the own picture";
    ASSERT_NE(liveAppCall(), nullptr);
    EXPECT_EQ(liveAppCall()->encodedBuffers(), 0u);

    x.joinCall(std::to_string(code));
    ASSERT_TRUE(runUntil([&] { return shows(x) && x.frames.size() == 2; })) << "pictures both ways";
    ASSERT_NE(liveAppCall(), nullptr);
    EXPECT_GT(liveAppCall()->encodedBuffers(), 0u);

    x.call.reset();
    ASSERT_TRUE(runUntil([&] { return logged("My Call Ended") == 1; }));
    const auto revision = [&] { return ownImage().texture->revision; };
    const auto left = revision();
    // What was past the valves comes out; the table's reset routine replaces the call only after
    // 40 s of engine time, a few seconds here.
    ASSERT_TRUE(runUntil([&] { return revision() > left + 3; }));
    ASSERT_NE(liveAppCall(), nullptr);
    const auto encoded = liveAppCall()->encodedBuffers();
    ASSERT_TRUE(runUntil([&] { return revision() > left + 12; }));
    ASSERT_NE(liveAppCall(), nullptr) << "the table's reset came sooner than expected";
    EXPECT_EQ(liveAppCall()->encodedBuffers(), encoded);
}

TEST_F(VideoConferenceE2E, APlayerWhoIsNotSeatedAtTheTableCannotListenOnItsCode) {
    RemotePeer& x = sitDown();
    RemotePeer& stranger = peer("video-device-0003");
    stranger.joinCall(std::to_string(code));
    // Waits for any failure instead of exactly one, so a double report shows as a wrong count
    // below and not as a timeout.
    ASSERT_TRUE(runUntil([&] { return stranger.listeningFailed > 0; }));
    EXPECT_EQ(stranger.listeningFailed, 1) << "a refusal and the close after it are one failure";
    EXPECT_EQ(stranger.accepted, 0);
    ASSERT_TRUE(runUntil([&] { return shows(x); }));
    EXPECT_EQ(conference().videoViewCount(), 2u) << "the table's own conference is not disturbed";
}

TEST_F(VideoConferenceE2E, ASenderThatStopsGivesAStallAndExactlyOneReset) {
    RemotePeer& x = sitDown();
    ASSERT_TRUE(runUntil([&] { return shows(x); }));
    // The call itself stays up, so what the app meets is a picture that stops, not a peer that
    // leaves.
    x.call->pauseSending(true);
    const auto resets = [&] { return logged("Game Manager restarts the video conference"); };
    ASSERT_TRUE(runUntil([&] { return resets() == 1; }));
    // Measured on the engine's clock, the one the reset routine's 40 seconds run on; waiting 35
    // ends the check before that routine can ask for another reset.
    const double at = appEngine->time();
    EXPECT_TRUE(icon().activeSelf());
    // Until the reset routine decides (40 s of engine time), the stall asks for nothing more.
    ASSERT_TRUE(runUntil([&] { return appEngine->time() - at > 35; }));
    EXPECT_EQ(resets(), 1);
}

}  // namespace
