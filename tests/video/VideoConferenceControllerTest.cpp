/*
 * Tests the video conference in a headless engine, with a fake table that owns the seats and a
 * fake call that records requests and raises queued events. start() runs frames until the
 * controller has asked the factory for a call; join() and frame() then queue events, which reach
 * the controller when a step lets the call update. Results are read from the seat images, the
 * fakes' records, the log and the controller's own maps. Time passes only through step(), and the
 * stall tests measure it against a time-out of 10 seconds.
 */
#include "engine/Node.h"
#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "tests/video/FakeCall.h"
#include "video/VideoConferenceController.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using video::CallEventType;
using video::INVALID_CONNECTION_ID;

// The table as the conference sees it: seats with their two images, and the reset requests.
class FakeTable : public video::ConferenceTable {
public:
    // `platform` is written by the conference through the pointer in SeatVideo. It has no value
    // until a peer announces itself, which differs from the empty string left by an announcement
    // without a platform.
    struct Seat {
        engine::RawImage* android = nullptr;
        engine::RawImage* ios = nullptr;
        std::optional<std::string> platform;
    };
    std::string local = "L";
    std::map<std::string, Seat> seats;
    int resets = 0;
    bool pending = false;
    // Separate from `resets`: it goes up when the conference reports a remote picture, not when a
    // peer merely announces itself.
    int picturesPlaying = 0;  // times the conference said remote pictures came

    [[nodiscard]] std::string conferenceLocalPlayerId() const override { return local; }
    [[nodiscard]] std::string conferenceAddress() const override { return "4711"; }
    // An unknown id gives nullopt, which is how a player without a seat looks to the conference.
    // Otherwise the result points into the map's entry, so a platform written through it lands in
    // the seat the test reads.
    [[nodiscard]] std::optional<video::SeatVideo> seatVideo(const std::string& id) override {
        const auto found = seats.find(id);
        if (found == seats.end()) return std::nullopt;
        return video::SeatVideo{found->second.android, found->second.ios, &found->second.platform};
    }
    // `pending` stays true until a test clears it, as if the table's reset routine were still
    // running; the conference must not ask again in the meantime.
    void resetVideoConference() override {
        ++resets;
        pending = true;
    }
    [[nodiscard]] bool videoResetPending() const override { return pending; }
    void remotePicturesPlaying() override { ++picturesPlaying; }
};

struct VideoConferenceTest : ::testing::Test {
    // Declared before `root`, whose initialiser takes the scene from this engine; members are
    // initialised in the order they are declared.
    engine::headless::TestEngine t;
    engine::Node& root = t.engine().activeScene().createRoot("Game");
    FakeTable table;
    // Not owned: the controller holds each call through the unique_ptr the factory returned. An
    // entry is good only while the controller keeps that call, so tests use the newest one.
    std::vector<FakeCall*> calls;
    std::vector<std::pair<engine::LogType, std::string>> logs;
    VideoConferenceController* video = nullptr;
    // Recognised by its pointer: the tests compare texture objects, not pixels.
    std::shared_ptr<const engine::Texture> placeholder = std::make_shared<engine::Texture>(engine::Texture{1, 1, {1, 2, 3, 4}});

    void SetUp() override {
        t.engine().log().messageReceived.subscribe(this, [this](const std::string& m, const std::string&, engine::LogType type) {
            logs.emplace_back(type, m);
        });
        for (const char* id : {"L", "A", "B"}) addSeat(id);
        video = &root.addChild("Video").add<VideoConferenceController>();
        video->table = &table;
        video->uNoImgTexture = placeholder;
        // The waits in the stall tests are chosen around this value, such as 9.8 seconds for not
        // yet and 10.1 for over; changing it means changing them too.
        video->timeOut = 10;
        // Notes the raw pointer before ownership moves to the controller, and keeps the network
        // settings so that a test can check them.
        video->callFactory = [this](const video::NetworkConfig& config) {
            auto call = std::make_unique<FakeCall>();
            call->network = config;
            calls.push_back(call.get());
            return call;
        };
    }

    // `logs` is declared after the engine and so destroyed before it. Without this, a line logged
    // while the engine shuts down would be written into a vector that is gone.
    void TearDown() override { t.engine().log().messageReceived.unsubscribe(this); }

    // Also serves to renew a seat: for an id already in the table it replaces the entry with two
    // hidden images and no platform, so a loop's next case does not see what the last one left.
    void addSeat(const std::string& id) {
        engine::Node& seat = root.addChild("Seat" + id);
        FakeTable::Seat s;
        s.android = &seat.addChild("AndroidDisplayImage").add<engine::RawImage>();
        s.ios = &seat.addChild("IOSDisplayImage").add<engine::RawImage>();
        s.android->node().setActive(false);
        s.ios->node().setActive(false);
        table.seats[id] = s;
    }

    // Without an argument this is a single frame of 1/60 second; step(2) runs about 120 of them,
    // so the controller sees time pass in small pieces.
    void step(double seconds = 1.0 / 60) { t.engine().runFor(seconds, 1.0f / 60); }
    FakeCall& call() { return *calls.back(); }
    // The permission requests come first (the test engine is an Android phone): a few frames.
    void start() {
        // Counted before the request, so a second start() in one test waits for a new call and is
        // not satisfied by an earlier one. The wait is limited to 120 frames, about two seconds.
        const std::size_t before = calls.size();
        video->StartConference();
        for (int i = 0; i < 120 && calls.size() == before; ++i) step();
        ASSERT_GT(calls.size(), before);
    }
    // A peer joins and announces itself.
    void join(video::ConnectionId id, const std::string& text) {
        // The fake throws when a volume is set for a connection it does not know, and an
        // announcement makes the controller set one, so the entry has to exist before the message
        // arrives.
        call().volumes[id] = 1;
        call().queue({CallEventType::CallAccepted, id, {}, nullptr});
        call().queue({CallEventType::Message, id, text, nullptr});
        step();
    }
    // Only queues the picture; it arrives with the next step. Each byte of the buffer, alpha
    // included, gets the value `red`, so reading rgba[0] is enough to tell which frame a texture
    // holds. INVALID_CONNECTION_ID as the id stands for the player's own camera.
    void frame(video::ConnectionId id, int width, int height, std::uint8_t red = 200) {
        auto f = std::make_shared<video::Frame>();
        f->width = width;
        f->height = height;
        f->rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, red);
        call().queue({CallEventType::FrameUpdate, id, {}, f});
    }
    static bool shown(const engine::RawImage* image) { return image->node().activeSelf(); }
    // Counts whole-line matches of any log type since the log was last cleared.
    [[nodiscard]] int logged(const std::string& text) const {
        return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const auto& l) { return l.second == text; }));
    }
};


// The player's own picture is a view like the others, kept under INVALID_CONNECTION_ID, which is
// why the count is 1 with nobody else in the call.
TEST_F(VideoConferenceTest, ASinglePlayerShowsOnlyTheOwnPictureListensOnTheTableCodeAndSendsNothing) {
    start();
    EXPECT_TRUE(call().network.isConference);
    ASSERT_EQ(call().configured.size(), 1u);
    EXPECT_TRUE(call().configured[0].Audio && call().configured[0].Video);
    EXPECT_EQ(call().listened, std::vector<std::string>{"4711"});
    call().queue({CallEventType::WaitForIncomingCall, INVALID_CONNECTION_ID, "4711", nullptr});
    step(2);
    EXPECT_EQ(logged("Waiting for incoming call address: 4711"), 1);
    EXPECT_EQ(video->videoViewCount(), 1u);
    ASSERT_EQ(video->mVideoUiElements.count(INVALID_CONNECTION_ID), 1u);
    EXPECT_TRUE(shown(table.seats["L"].android)) << "the test engine is an Android phone";
    EXPECT_TRUE(call().sent.empty());
    EXPECT_EQ(table.resets, 0) << "a lone player has no remote picture to lose";
}

// A null texture lets the avatar be seen, so the seat must hold none before the first camera frame
// and none again after ResetCall(), which also hides the image.
TEST_F(VideoConferenceTest, TheOwnSeatShowsTheAvatarUntilTheCameraGivesAPicture) {
    start();
    step(2);
    EXPECT_EQ(table.seats["L"].android->texture, nullptr) << "no camera picture: nothing over the avatar";
    frame(INVALID_CONNECTION_ID, 4, 2);
    step();
    ASSERT_NE(table.seats["L"].android->texture, nullptr);
    EXPECT_EQ(table.seats["L"].android->texture->width, 4);
    video->ResetCall();
    EXPECT_EQ(table.seats["L"].android->texture, nullptr);
    EXPECT_FALSE(shown(table.seats["L"].android));
}

// An announcement is the player id and the platform, parted by a comma. "A,android" picks the
// Android image and "A,ios" the other; a bare "A" leaves the platform empty and also falls to the
// iOS image, and a third field is ignored. Our own announcement goes out once, as "L,android".
TEST_F(VideoConferenceTest, APeerThatJoinsHearsOurAnnouncementAndItsOwnChoosesTheSeatImage) {
    struct Case {
        std::string text;
        bool android;  // which image shows
        std::optional<std::string> platform;
    };
    for (const Case& c : {Case{"A,android", true, "android"}, Case{"A,ios", false, "ios"}, Case{"A", false, ""},
                          Case{"A,android,extra", true, "android"}}) {
        SCOPED_TRACE(c.text);
        calls.clear();
        logs.clear();
        addSeat("A");
        start();
        join(7, c.text);
        EXPECT_EQ(logged("<color=green>Connection established</color>"), 1);
        EXPECT_EQ(call().sent, std::vector<std::string>{"L,android"});
        const FakeTable::Seat& a = table.seats["A"];
        EXPECT_EQ(shown(a.android), c.android);
        EXPECT_EQ(shown(a.ios), !c.android);
        EXPECT_EQ((c.android ? a.android : a.ios)->texture, placeholder);
        EXPECT_EQ(a.platform, c.platform);
        ASSERT_EQ(video->mVideoUiElements.count(7), 1u);
        EXPECT_EQ(video->mVideoUiElements[7].playerId, "A");
        EXPECT_EQ(video->connectionIDs["A"], 7);
        // Ends this case's conference, so the next start() begins without its views and
        // connections.
        video->ResetCall();
    }
}

// A peer without a camera shows its avatar, whether the call learns that before or after the peer
// announced itself; a peer with one shows the placeholder until its first picture.
TEST_F(VideoConferenceTest, APeerWithoutACameraShowsItsAvatarAndAPeerWithOneThePlaceholder) {
    struct Case {
        const char* name;
        bool noVideoFirst;  // the remote description comes before the announcement
    };
    for (const Case& c : {Case{"told first", true}, Case{"told after", false}}) {
        SCOPED_TRACE(c.name);
        calls.clear();
        addSeat("A");
        addSeat("B");
        start();
        // Here the event names connection 7 before that connection is accepted or tied to a
        // player, so the controller has to remember it by connection id until the announcement
        // arrives.
        if (c.noVideoFirst) call().queue({CallEventType::NoVideo, 7, {}, nullptr});
        join(7, "A,android");
        join(8, "B,android");
        if (!c.noVideoFirst) {
            EXPECT_EQ(table.seats["A"].android->texture, placeholder) << "nothing known yet";
            call().queue({CallEventType::NoVideo, 7, {}, nullptr});
            step();
        }
        EXPECT_TRUE(shown(table.seats["A"].android));
        EXPECT_EQ(table.seats["A"].android->texture, nullptr) << "the avatar, not a square";
        EXPECT_EQ(table.seats["B"].android->texture, placeholder) << "B's picture is on its way";
        video->ResetCall();
    }
}

// Nothing of a player without a camera can stall: alone with him the conference is never reset,
// and he counts for the table's routine; beside a peer whose pictures stall, that peer decides.
TEST_F(VideoConferenceTest, APeerWithoutACameraIsNoStallAndCountsAsThere) {
    start();
    call().queue({CallEventType::NoVideo, 1, {}, nullptr});
    join(1, "A,android");
    // Three and a half time-outs without a single picture: a peer that sends pictures would have
    // caused a reset long before.
    step(35);
    EXPECT_EQ(table.resets, 0);
    EXPECT_EQ(video->status, 0);
    EXPECT_EQ(video->liveRemoteViewCount(), 1u);

    join(2, "B,android");
    frame(2, 2, 2);
    step();
    // B has sent one picture and then nothing for more than 10 seconds. A, who has no camera, must
    // not hide that stall, yet still counts as present afterwards.
    step(10.1);
    EXPECT_EQ(table.resets, 1) << "B's pictures stalled for a time-out";
    EXPECT_EQ(video->liveRemoteViewCount(), 1u) << "A, not B";

    call().queue({CallEventType::CallEnded, 1, {}, nullptr});
    step();
    call().queue({CallEventType::NoVideo, 3, {}, nullptr});
    table.pending = false;
    join(1, "A,android");  // A again, now with a camera, on a new connection
    EXPECT_EQ(table.seats["A"].android->texture, placeholder) << "a connection is not judged by an earlier one";
}

// The table has no seat "Z", so seatVideo() gives nullopt and no view is made, though the
// connection is still noted under the player's id. The count of 1 is the player's own picture,
// before and after the frame.
TEST_F(VideoConferenceTest, APeerWhoseAnnouncementNamesNoSeatGetsNoPictureAndItsFramesAreDropped) {
    start();
    join(3, "Z,android");
    EXPECT_EQ(video->videoViewCount(), 1u);
    EXPECT_EQ(video->connectionIDs.count("Z"), 1u);
    frame(3, 4, 4);
    step();
    EXPECT_EQ(video->videoViewCount(), 1u);
}

TEST_F(VideoConferenceTest, AFrameSizeChangeReplacesTheTextureAndTheSameSizeRefillsIt) {
    start();
    join(1, "A,ios");
    engine::RawImage* image = table.seats["A"].ios;
    frame(1, 640, 480, 10);
    step();
    // Holding the old texture keeps it alive, so the later check for a different object cannot be
    // fooled by a new texture placed at the same address.
    const auto first = image->texture.value();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first, placeholder);
    EXPECT_EQ(first->width, 640);
    EXPECT_EQ(first->height, 480);
    EXPECT_EQ(first->rgba.size(), 640u * 480u * 4u);
    // Copied as a number because the refill changes the very object `first` points to; comparing
    // through the pointer afterwards would compare the revision with itself.
    const auto revision = first->revision;

    frame(1, 640, 480, 20);
    step();
    EXPECT_EQ(image->texture, first) << "the same size reuses the texture";
    EXPECT_GT(image->texture->revision, revision) << "so the window knows to upload it again";
    EXPECT_EQ(image->texture->rgba[0], 20);

    frame(1, 1280, 720, 30);
    step();
    ASSERT_NE(image->texture, first);
    EXPECT_EQ(image->texture->width, 1280);
    EXPECT_EQ(image->texture->height, 720);
    EXPECT_EQ(image->texture->rgba.size(), 1280u * 720u * 4u);
    // Counts pictures received, not textures made: two of 640 by 480 and one of 1280 by 720 give
    // 3, with only two textures.
    EXPECT_EQ(video->mVideoUiElements[1].frameCount, 3);

    frame(INVALID_CONNECTION_ID, 2, 2, 40);
    step();
    ASSERT_NE(table.seats["L"].android->texture, nullptr);
    EXPECT_EQ(table.seats["L"].android->texture->rgba[0], 40) << "the camera's own frames go to the local seat";
}

// Two peers leave one after the other. When B goes, only B's seat and connection are cleared, as A
// is still there; when A goes, no remote player is left, and only then is the own call reported as
// ended and one reset requested.
TEST_F(VideoConferenceTest, TheLastRemotePlayerLeavingEndsMyCallAndAsksTheTableForAReset) {
    start();
    join(1, "A,android");
    join(2, "B,ios");
    frame(2, 8, 8);
    step();
    call().queue({CallEventType::CallEnded, 2, {}, nullptr});
    step();
    EXPECT_EQ(logged("Call Ended"), 1);
    EXPECT_FALSE(shown(table.seats["B"].ios));
    EXPECT_EQ(table.seats["B"].ios->texture, nullptr);
    EXPECT_EQ(video->connectionIDs.count("B"), 0u);
    // B no longer has an entry, and a player without one counts as muted.
    EXPECT_TRUE(video->getPlayerMuteState("B"));
    EXPECT_EQ(logged("My Call Ended"), 0);
    EXPECT_EQ(table.resets, 0);

    call().queue({CallEventType::CallEnded, 1, {}, nullptr});
    step();
    EXPECT_EQ(logged("Call Ended"), 2);
    EXPECT_EQ(logged("My Call Ended"), 1);
    EXPECT_EQ(table.resets, 1);
    EXPECT_EQ(video->videoViewCount(), 1u);
    EXPECT_TRUE(shown(table.seats["L"].android)) << "the own picture stays";
}

// Both failures must release the call and clear all the views, the own one too. The second case
// starts a new conference on the same controller, so this also shows that it can be started again
// after a failure.
TEST_F(VideoConferenceTest, AConnectionOrListeningFailureHidesEveryVideoAndReleasesTheCall) {
    struct Case {
        CallEventType type;
        std::vector<std::string> errors;
    };
    for (const Case& c : {Case{CallEventType::ConnectionFailed, {"Error: ice failed", "ice failed"}},
                          Case{CallEventType::ListeningFailed, {"Failed to listen for incoming calls! Server might be down!"}}}) {
        logs.clear();
        start();
        join(1, "A,android");
        call().queue({c.type, INVALID_CONNECTION_ID, "ice failed", nullptr});
        step();
        std::vector<std::string> errors;
        // Only error lines are compared, in order and in full, so an extra error would fail the
        // test as surely as a missing one.
        for (const auto& [type, text] : logs)
            if (type == engine::LogType::Error) errors.push_back(text);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(video->mCall, nullptr);
        EXPECT_TRUE(video->mVideoUiElements.empty());
        EXPECT_FALSE(shown(table.seats["A"].android));
        EXPECT_FALSE(shown(table.seats["L"].android));
        EXPECT_EQ(logged("Destroying call!"), 1);
        EXPECT_EQ(logged("Call destroyed"), 1);
        // Six time-outs long, so a stall check still running without a call would show up as a
        // reset.
        step(60);
        EXPECT_EQ(table.resets, 0) << "the conference stays down until the table starts a new one";
    }
}

// Mute is kept as a volume for each player, 0 or 1, and passed to the call under the player's
// current connection. An announcement sets it back to 1, so A, who leaves muted from connection 1,
// is heard when he returns on connection 5.
TEST_F(VideoConferenceTest, AMutedPlayerWhoRejoinsIsHeardAgainAndAStrangerCountsAsMuted) {
    start();
    EXPECT_TRUE(video->getPlayerMuteState("A")) << "never announced";
    video->ToggleMutePlayer("A");  // no entry: nothing happens
    EXPECT_TRUE(video->volumes.empty() || !video->volumes.count("A"));

    join(1, "A,android");
    EXPECT_FALSE(video->getPlayerMuteState("A"));
    video->ToggleMutePlayer("A");
    EXPECT_TRUE(video->getPlayerMuteState("A"));
    EXPECT_EQ(call().volumes[1], 0);
    video->ToggleMutePlayer("A");
    EXPECT_FALSE(video->getPlayerMuteState("A"));
    EXPECT_EQ(call().volumes[1], 1);
    video->ToggleMutePlayer("A");

    call().queue({CallEventType::CallEnded, 1, {}, nullptr});
    step();
    join(5, "A,android");
    EXPECT_FALSE(video->getPlayerMuteState("A")) << "a re-announced player is heard again";
    EXPECT_EQ(video->connectionIDs["A"], 5);

    call().volumes.erase(5);  // the call lost that connection: the failure is swallowed
    video->ToggleMutePlayer("A");
    // The fake throws out_of_range for the missing connection. The switch stays at heard, because
    // the call did not take the mute.
    EXPECT_FALSE(video->getPlayerMuteState("A"));
}

// Every new peer makes each client announce itself again, on the connection it already has:
// the player is heard again, and the call plays what the switch says.
TEST_F(VideoConferenceTest, TheMuteSwitchAndTheCallsVolumeAgreeAcrossReAnnouncements) {
    start();
    join(1, "A,android");
    // Compares the three places that must not drift apart: the mute state shown to the player, the
    // controller's volume under the player's id, and the call's volume under connection 1.
    const auto agree = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(video->getPlayerMuteState("A"), call().volumes.at(1) == 0);
        EXPECT_EQ(video->volumes.at("A"), call().volumes.at(1));
    };
    video->ToggleMutePlayer("A");
    ASSERT_TRUE(video->getPlayerMuteState("A"));
    agree("muted");

    join(2, "B,ios");  // A hears of B and announces itself again on connection 1
    call().queue({CallEventType::Message, 1, "A,android", nullptr});
    step();
    EXPECT_FALSE(video->getPlayerMuteState("A")) << "a re-announced player is heard again";
    agree("re-announced");
    EXPECT_EQ(call().volumes.at(2), 1) << "B's own sound is untouched";

    video->ToggleMutePlayer("A");
    EXPECT_TRUE(video->getPlayerMuteState("A")) << "the first press after it mutes";
    agree("muted again");

    // The announcement makes the controller set a volume that the fake now refuses with an
    // exception; it must not escape into the frame, and the player's connection stays noted.
    call().volumes.erase(1);  // a message from a connection the call has already lost
    call().queue({CallEventType::Message, 1, "A,android", nullptr});
    step();
    EXPECT_EQ(video->connectionIDs.at("A"), 1);
}

TEST_F(VideoConferenceTest, TheMicrophoneMuteFlipsOnEveryToggle) {
    // With no call there is nothing to ask for the mute state, so the toggle must return without
    // touching one.
    video->ToggleMuteLocalAudio();  // no call yet: nothing to flip
    start();
    const bool before = call().IsMute();
    video->ToggleMuteLocalAudio();
    EXPECT_NE(call().IsMute(), before);
    video->ToggleMuteLocalAudio();
    EXPECT_EQ(call().IsMute(), before);
}

// `status` turns to 1 once no remote picture moves, but a reset is asked for only when that has
// lasted 10 seconds. After a request, the table's pending flag holds back further ones, and a new
// full time-out has to pass once the flag is cleared.
TEST_F(VideoConferenceTest, StalledPicturesAskForOneResetAndAnotherOnlyAfterAWholeTimeOutMore) {
    start();
    join(1, "A,android");
    join(2, "B,android");
    for (int i = 0; i < 30; ++i) {
        frame(1, 2, 2);
        // B stops after 20 frames while A goes on to 30, so at the end one peer is stalled and the
        // other is not, which must not count as a stall of the conference.
        if (i < 20) frame(2, 2, 2);
        step();
    }
    EXPECT_EQ(video->status, 0) << "A's pictures still flow";
    EXPECT_EQ(logged("30  new frame count: 29"), 1);

    step(9.8);
    EXPECT_EQ(video->status, 1);
    EXPECT_EQ(table.resets, 0);
    // 9.8 and 0.3 seconds make 10.1 since A's last picture, just past the time-out.
    step(0.3);
    EXPECT_EQ(table.resets, 1);
    EXPECT_EQ(video->status, 1) << "the next run finds every picture still stalled";
    step(30);
    EXPECT_EQ(table.resets, 1) << "damped while the reset routine runs";
    table.pending = false;  // the routine kept this conference
    step();
    EXPECT_EQ(table.resets, 1) << "not again at the next frame";
    // With the single frame before it this makes about 9.72 seconds since the flag was cleared,
    // still short of 10; the next 0.5 takes it to about 10.22. The 30 seconds spent pending do not
    // count.
    step(9.7);
    EXPECT_EQ(table.resets, 1);
    step(0.5);
    EXPECT_EQ(table.resets, 2) << "stalled for a whole time-out more";

    table.pending = false;
    // One picture is enough to end the stall and set the counted time back to 0, so the 5 seconds
    // that follow are only half a time-out and bring no third request.
    frame(1, 2, 2);
    step();
    EXPECT_EQ(video->status, 0);
    EXPECT_EQ(video->time, 0);
    step(5);
    EXPECT_EQ(table.resets, 2);
}

// What the table's reset routine counts: remote videos that move, or that have just been
// announced; the local picture and a stalled peer are not pictures back.
TEST_F(VideoConferenceTest, OnlyRemoteVideosThatMoveCountAsLiveAndTheirPicturesTellTheTable) {
    start();
    EXPECT_EQ(video->liveRemoteViewCount(), 0u) << "the own picture alone";
    join(1, "A,android");
    EXPECT_EQ(video->liveRemoteViewCount(), 1u) << "just announced: it has a time-out for its first picture";
    EXPECT_EQ(table.picturesPlaying, 0) << "an announcement is no picture";
    // An announced peer counts as live on credit for one time-out; A sends nothing in 10.1 seconds
    // and drops out of the count, though its view remains.
    step(10.1);
    EXPECT_EQ(video->liveRemoteViewCount(), 0u) << "no picture within the time-out";
    EXPECT_EQ(table.picturesPlaying, 0);

    frame(1, 2, 2);
    step();
    EXPECT_EQ(video->liveRemoteViewCount(), 1u);
    EXPECT_EQ(table.picturesPlaying, 1);
    join(2, "B,android");
    for (int i = 0; i < 20; ++i) {
        frame(2, 2, 2);
        step();
    }
    EXPECT_EQ(video->videoViewCount(), 3u);
    EXPECT_EQ(video->liveRemoteViewCount(), 2u);
    // A's last picture is now about 10.25 seconds old: 21 frames for B's arrival and pictures,
    // then 9.9 seconds. B has been silent for only 9.9, and its next six frames keep it live while
    // A drops out.
    step(9.9);
    for (int i = 0; i < 6; ++i) {
        frame(2, 2, 2);
        step();
    }
    EXPECT_EQ(video->videoViewCount(), 3u);
    EXPECT_EQ(video->liveRemoteViewCount(), 1u) << "A stalled while B plays";
}

TEST_F(VideoConferenceTest, WithoutACallTheTablePlaysOnAndSaysWhy) {
    struct Case {
        const char* name;
        video::CallFactory factory;
    };
    // Three ways to end up without a call: no factory, a factory that returns null, and one that
    // throws. Each must be logged as an error and leave neither a call nor a view behind.
    for (const Case& c : {Case{"none", nullptr},
                          Case{"null", [](const video::NetworkConfig&) { return std::unique_ptr<video::ICall>(); }},
                          Case{"throws", [](const video::NetworkConfig&) -> std::unique_ptr<video::ICall> {
                                   throw std::runtime_error("no webrtcbin");
                               }}}) {
        SCOPED_TRACE(c.name);
        logs.clear();
        video->callFactory = c.factory;
        video->StartConference();
        step(1);
        // Only the beginning of the line is compared, so the text after it may differ from case to
        // case.
        const bool said = std::any_of(logs.begin(), logs.end(), [](const auto& l) {
            return l.first == engine::LogType::Error && l.second.rfind("Failed to create call", 0) == 0;
        });
        EXPECT_TRUE(said);
        EXPECT_EQ(video->mCall, nullptr);
        EXPECT_EQ(video->videoViewCount(), 0u);
    }
}

// The copy must point to the same table and placeholder, not to copies of them. A std::function
// cannot be compared with another, so for the factory the test only checks that one is set.
TEST_F(VideoConferenceTest, ACopyFromTheTemplateKeepsItsWiring) {
    auto copy = video->clone();
    auto* c = dynamic_cast<VideoConferenceController*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->table, &table);
    EXPECT_EQ(c->uNoImgTexture, placeholder);
    EXPECT_TRUE(static_cast<bool>(c->callFactory));
    EXPECT_EQ(c->timeOut, 10);
}

}  // namespace
