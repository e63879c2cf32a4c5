/*
 * Joins several real GStreamer calls in one process through a local signalling hub and checks what
 * each side sees, is told and sends. join() creates a call, subscribes to its events and starts
 * listening; pumpUntil() then runs every client's Update() while the handlers fill the Client
 * records that the conditions look at. The wake callback shares a flag with pumpUntil() under the
 * mutex, which keeps the pauses between updates short. Media takes real time, so tests wait for a
 * condition with a deadline and do not count updates.
 */
#include "platform/gst/CallMedia.h"
#include "platform/gst/GstCall.h"
#include "tests/platform/gst/LocalSignaling.h"
#include "tests/platform/gst/TestCallOptions.h"

#include "tests/video/CentreColour.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using video::CallEvent;
using video::CallEventType;
using video::ConnectionId;

// One client: a real call over loopback, its events as the main thread sees them.
struct Client {
    // Resetting this makes the client leave while its records stay readable. pumpUntil() skips
    // clients without a call.
    std::unique_ptr<platform::gst::GstCall> call;
    // Holds all events except FrameUpdate, in order of arrival. Pictures that keep flowing
    // therefore do not hide a CallEnded from events.back().
    std::vector<CallEvent> events;
    // Keyed by the sender's connection, with the own picture under INVALID_CONNECTION_ID. Only the
    // newest frame of each is kept.
    std::map<ConnectionId, std::shared_ptr<const video::Frame>> lastFrame;
    std::map<ConnectionId, int> frames;  // how many came

    [[nodiscard]] int count(CallEventType type) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.type == type; }));
    }
    [[nodiscard]] std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.type == CallEventType::Message) out.push_back(e.text);
        return out;
    }
    // Accepted events stay in the list, so this keeps naming the first peer met even after it has
    // left. The 0 for nobody yet lets the id serve as a condition in pumpUntil().
    [[nodiscard]] ConnectionId firstPeer() const {
        for (const auto& e : events)
            if (e.type == CallEventType::CallAccepted) return e.connectionId;
        return 0;
    }
};

struct GstCallTest : ::testing::Test {
    LocalSignaling hub;
    engine::Log log;
    std::mutex mutex;
    std::condition_variable woken;
    bool work = false;
    // Declared last so that the calls are destroyed before the hub, log, mutex and condition
    // variable they use. The unique_ptr keeps each Client at a fixed address: references returned
    // by join() and the pointer in its event handler must survive growth of the vector.
    std::vector<std::unique_ptr<Client>> clients;

    void SetUp() override {
        log.messageReceived.subscribe(this, [](const std::string& m, const std::string&, engine::LogType) {
            // Setting CALL_LOG in the environment prints the log lines of the calls to stderr.
            if (std::getenv("CALL_LOG")) fprintf(stderr, "%s\n", m.c_str());
        });
    }

    Client& join(std::uint32_t colour, const std::string& address = "4711") {
        return join(testCallOptions(colour, 320, 240), address);
    }
    // A player without a camera and, unless this machine has one, without a microphone.
    Client& joinWithoutDevices() {
        // The colour has no effect once the test pattern is switched off below.
        auto options = testCallOptions(0, 320, 240);
        options.testPattern = false;
        options.cameraDevice = "/dev/no-such-camera";
        return join(options);
    }
    Client& join(const platform::gst::CallOptions& options, const std::string& address = "4711") {
        auto client = std::make_unique<Client>();
        // Only raises the flag and notifies, so the real work stays in pumpUntil() on the test's
        // own thread.
        client->call = platform::gst::makeGstCall(options, hub.connector(), log, [this] {
            std::lock_guard lock(mutex);
            work = true;
            woken.notify_all();
        });
        EXPECT_NE(client->call, nullptr);
        Client* c = client.get();
        client->call->CallEvents.subscribe(c, [c](video::ICall&, const CallEvent& e) {
            if (e.type == CallEventType::FrameUpdate) {
                c->lastFrame[e.connectionId] = e.frame;
                ++c->frames[e.connectionId];
            } else {
                c->events.push_back(e);
            }
        });
        client->call->Configure({});
        // Listening comes after subscribing and configuring, so that the handler is in place for
        // the first event.
        client->call->Listen(address);
        clients.push_back(std::move(client));
        return *clients.back();
    }

    // Runs every client's update until `done` holds; waiting on media has a real deadline.
    template <typename Done>
    bool pumpUntil(Done done, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (auto& c : clients)
                if (c->call) c->call->Update();
            // Checked after the updates and before the deadline, so a condition met by the last
            // round of updates still counts as success.
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::unique_lock lock(mutex);
            // A wake that came during the updates has already set the flag, so the wait returns at
            // once and the wake is not lost. Without any wake the loop still goes round every 20
            // ms, which keeps the deadline working.
            woken.wait_for(lock, std::chrono::milliseconds(20), [&] { return work; });
            work = false;
        }
    }

    static bool seesColour(const Client& c, ConnectionId from, std::uint32_t colour) {
        const auto found = c.lastFrame.find(from);
        return found != c.lastFrame.end() && videotest::centreNear(*found->second, colour);
    }
};

constexpr std::uint32_t RED = 0xd02020, BLUE = 0x2040d0, GREEN = 0x20b040;

TEST_F(GstCallTest, TwoCallsMeetOverLoopbackTalkAndEachSeesTheOthersPicture) {
    Client& a = join(RED);
    // A must be waiting before B joins, so that the first part can look at a call that is still
    // alone.
    ASSERT_TRUE(pumpUntil([&] { return a.count(CallEventType::WaitForIncomingCall) == 1; }));
    EXPECT_TRUE(pumpUntil([&] { return seesColour(a, video::INVALID_CONNECTION_ID, RED); })) << "the own picture";
    Client& b = join(BLUE);
    ASSERT_TRUE(pumpUntil([&] { return a.firstPeer() && b.firstPeer(); })) << "Connection established on both sides";
    a.call->Send("A,android");
    b.call->Send("B,ios");
    ASSERT_TRUE(pumpUntil([&] { return !a.messages().empty() && !b.messages().empty(); }));
    EXPECT_EQ(a.messages(), std::vector<std::string>{"B,ios"});
    EXPECT_EQ(b.messages(), std::vector<std::string>{"A,android"});
    EXPECT_TRUE(pumpUntil([&] { return seesColour(a, a.firstPeer(), BLUE) && seesColour(b, b.firstPeer(), RED); }));

    for (const auto& candidate : hub.candidates()) {
        EXPECT_NE(candidate.find(" 127.0.0.1 "), std::string::npos) << candidate;
    }
    EXPECT_FALSE(hub.candidates().empty());

    EXPECT_NO_THROW(a.call->SetVolume(0, a.firstPeer()));
    EXPECT_THROW(a.call->SetVolume(0, 999), std::out_of_range);
    a.call->SetMute(true);
    EXPECT_TRUE(a.call->IsMute());

    clients[1]->call.reset();  // B leaves
    EXPECT_TRUE(pumpUntil([&] { return a.count(CallEventType::CallEnded) == 1; }));
    EXPECT_EQ(a.events.back().connectionId, a.firstPeer());
}

TEST_F(GstCallTest, ABiggerPictureFromTheSenderArrivesInItsNewSize) {
    Client& a = join(RED);
    Client& b = join(GREEN);
    ASSERT_TRUE(pumpUntil([&] { return a.firstPeer() && b.lastFrame.count(b.firstPeer()) && b.firstPeer(); }));
    EXPECT_EQ(b.lastFrame[b.firstPeer()]->width, 320);
    // The size changes while the stream is running. Frames of 320x240 may still be on their way,
    // so the test waits for the new size and does not judge the next frame.
    a.call->setSendSize(640, 360);
    EXPECT_TRUE(pumpUntil([&] {
        const auto& f = b.lastFrame[b.firstPeer()];
        return f && f->width == 640 && f->height == 360;
    }));
}

TEST_F(GstCallTest, ThreeCallsFormAFullMeshAndEachSeesBothOthers) {
    Client& a = join(RED);
    Client& b = join(GREEN);
    Client& c = join(BLUE);
    // Counts connections whose latest picture has one of the two colours, leaving out the own
    // picture. A connection adds at most one, so reaching 2 takes two peers.
    const auto seesBoth = [](const Client& x, std::uint32_t one, std::uint32_t two) {
        int seen = 0;
        for (const auto& [id, f] : x.lastFrame)
            if (id != video::INVALID_CONNECTION_ID && (videotest::centreNear(*f, one) || videotest::centreNear(*f, two))) ++seen;
        return seen == 2;
    };
    EXPECT_TRUE(pumpUntil([&] { return seesBoth(a, GREEN, BLUE) && seesBoth(b, RED, BLUE) && seesBoth(c, RED, GREEN); }));
    for (const Client* x : {&a, &b, &c}) {
        // In a mesh of three each call has two peers. A pair that connected twice would show up
        // here as a third event.
        EXPECT_EQ(x->count(CallEventType::CallAccepted), 2);
    }
}

// Without a camera the call offers (or answers) video receive-only: the peer is told, sees no
// picture of it, and it still sees the peer's. Sound goes out only where there is a microphone.
TEST_F(GstCallTest, WithoutACameraNoPictureIsSentButThePeersPictureStillArrives) {
    // Whether the player without a camera sends sound depends on the machine, so the expected
    // value is asked for once and compared with its descriptions below.
    const bool microphone = platform::gst::hasMicrophone();
    for (const bool withoutFirst : {true, false}) {  // the newcomer offers: both sides of the offer
        SCOPED_TRACE(withoutFirst ? "the player without a camera answers" : "the player without a camera offers");
        // Ends the calls of the previous round first, since both rounds use the same address and
        // leftovers would join the new mesh.
        clients.clear();
        // Read before anybody joins, this is the number the round's first client will get.
        // Descriptions with a lower number come from the round before.
        const long long first = hub.nextListener();
        Client* bare = nullptr;
        Client* seen = nullptr;
        if (withoutFirst) {
            bare = &joinWithoutDevices();
            // Waiting here fixes who is first at the address, and with it who answers and who
            // offers.
            ASSERT_TRUE(pumpUntil([&] { return bare->count(CallEventType::WaitForIncomingCall) == 1; }));
            seen = &join(BLUE);
        } else {
            seen = &join(BLUE);
            ASSERT_TRUE(pumpUntil([&] { return seen->count(CallEventType::WaitForIncomingCall) == 1; }));
            bare = &joinWithoutDevices();
        }
        ASSERT_TRUE(pumpUntil([&] { return seesColour(*bare, bare->firstPeer(), BLUE); })) << "the peer's picture arrives";
        EXPECT_EQ(seen->count(CallEventType::NoVideo), 1) << "the peer learns that no picture comes";
        EXPECT_EQ(bare->count(CallEventType::NoVideo), 0);
        const ConnectionId toBare = seen->firstPeer();
        ASSERT_NE(toBare, 0);
        for (const auto& e : seen->events) {
            if (e.type == CallEventType::NoVideo) {
                EXPECT_EQ(e.connectionId, toBare);
            }
        }
        // Long enough for pictures that were sent to arrive: the peer's own keep coming meanwhile.
        const int ownBefore = seen->frames[video::INVALID_CONNECTION_ID];
        ASSERT_TRUE(pumpUntil([&] { return seen->frames[video::INVALID_CONNECTION_ID] > ownBefore + 15; }));
        // Looks with count() because operator[] would insert the very entry whose absence is being
        // checked.
        EXPECT_EQ(seen->frames.count(toBare), 0u) << "no picture from the player without a camera";
        EXPECT_EQ(bare->frames.count(video::INVALID_CONNECTION_ID), 0u) << "no own picture either: the seat keeps the avatar";

        const auto descriptions = hub.descriptions();
        int fromBare = 0;
        bool seenSendsSound = false;  // in its last description: an earlier one may predate its sound
        for (const auto& d : descriptions) {
            if (d.from < first) continue;  // the previous round's
            if (platform::gst::describedMedia(d.sdp) == 0) continue;  // an offer before any stream, or its answer
            // Compares two truths: the sender joined first, and the player without a camera joined
            // first. When that player joins second, its descriptions give false == false, so they
            // are recognised as well.
            const bool isBare = (d.from == first) == withoutFirst;
            // Demands opposite answers from the two sides: the player without a camera must not
            // announce video, and its peer must.
            EXPECT_TRUE(platform::gst::describesSending(d.sdp, "video") != isBare) << d.sdp;
            EXPECT_NE(d.sdp.find("m=video"), std::string::npos) << "video is still received: " << d.sdp;
            if (!isBare) {
                seenSendsSound = platform::gst::describesSending(d.sdp, "audio");
                continue;
            }
            ++fromBare;
            EXPECT_EQ(platform::gst::describesSending(d.sdp, "audio"), microphone) << d.sdp;
            EXPECT_EQ(d.type, withoutFirst ? "answer" : "offer");
        }
        EXPECT_GE(fromBare, 1) << "one description, or more after a renegotiation";
        EXPECT_TRUE(seenSendsSound) << "the peer with a test pattern sends its tone";
    }
}

// The encoders work only while somebody is in the call: alone, the own picture plays and nothing is
// encoded; a peer joining opens the valves and its leaving, the last one, closes them.
TEST_F(GstCallTest, NothingIsEncodedUntilAPeerJoinsAndAfterTheLastLeaves) {
    Client& a = join(RED);
    // Once more than 15 own pictures have played, a count of zero cannot be put down to a pipeline
    // that has not started yet.
    ASSERT_TRUE(pumpUntil([&] { return a.frames[video::INVALID_CONNECTION_ID] > 15; })) << "the own picture plays";
    EXPECT_EQ(a.call->encodedBuffers(), 0u);

    Client& b = join(BLUE);
    ASSERT_TRUE(pumpUntil([&] { return seesColour(b, b.firstPeer(), RED) && seesColour(a, a.firstPeer(), BLUE); }));
    // The counter keeps growing, so later checks compare with a snapshot and not with a fixed
    // number.
    const auto whileConnected = a.call->encodedBuffers();
    EXPECT_GT(whileConnected, 0u);
    ASSERT_TRUE(pumpUntil([&] { return a.call->encodedBuffers() > whileConnected + 10; })) << "and goes on";

    clients[1]->call.reset();  // B leaves
    ASSERT_TRUE(pumpUntil([&] { return a.count(CallEventType::CallEnded) == 1; }));
    // A picture already past the valve may still come out of the encoder.
    const int own = a.frames[video::INVALID_CONNECTION_ID];
    ASSERT_TRUE(pumpUntil([&] { return a.frames[video::INVALID_CONNECTION_ID] > own + 5; }));
    // Taken after at least 6 further own pictures and compared after at least 21, so about 15
    // pictures go by in which the count must stand still.
    const auto afterLeaving = a.call->encodedBuffers();
    ASSERT_TRUE(pumpUntil([&] { return a.frames[video::INVALID_CONNECTION_ID] > own + 20; }));
    EXPECT_EQ(a.call->encodedBuffers(), afterLeaving) << "the own picture plays on, nothing is encoded";

    Client& c = join(GREEN);
    ASSERT_TRUE(pumpUntil([&] { return seesColour(c, c.firstPeer(), RED); })) << "the valves open again";
    EXPECT_GT(a.call->encodedBuffers(), afterLeaving);
}

TEST_F(GstCallTest, ASignallingServiceThatGoesAwayEndsTheCallWithAFailure) {
    Client& a = join(RED);
    // The call has got as far as waiting, so losing the service is reported as ConnectionFailed
    // and not as ListeningFailed, which the next test expects.
    ASSERT_TRUE(pumpUntil([&] { return a.count(CallEventType::WaitForIncomingCall) == 1; }));
    hub.drop(1);
    EXPECT_TRUE(pumpUntil([&] { return a.count(CallEventType::ConnectionFailed) == 1; }));
}

TEST_F(GstCallTest, NoSignallingServiceMeansListeningFailed) {
    engine::Log quiet;
    platform::gst::CallOptions options;
    options.testPattern = true;
    // A null connector means there is no signalling service. The call must still be created,
    // because the failure is reported later as an event.
    auto call = platform::gst::makeGstCall(options, nullptr, quiet, {});
    ASSERT_NE(call, nullptr);
    std::vector<CallEventType> seen;
    call->CallEvents.subscribe(&seen, [&](video::ICall&, const CallEvent& e) {
        // Pictures of the test pattern may arrive at any time; leaving them out keeps the exact
        // comparison below independent of timing.
        if (e.type != CallEventType::FrameUpdate) seen.push_back(e.type);
    });
    call->Listen("1");
    // A single update has to deliver the failure, as nothing here waits for a service to answer.
    call->Update();
    EXPECT_EQ(seen, std::vector<CallEventType>{CallEventType::ListeningFailed});
}

}  // namespace
