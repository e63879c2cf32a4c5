// The table controller's start and end, and the restart of a video conference that lost its
// remote pictures.

#include "TableFixture.h"

#include "video/VideoConferenceController.h"

#include <algorithm>
#include <memory>

namespace {

using namespace tabletest;

// Follows a table from opening to destruction: the static instance, the event handlers it adds to
// the proxies, and the work it has pending. The proxies and the backend outlive the table, so
// anything it leaves behind would still be reached by later notifications; the tests therefore
// compare the state before opening, while open and after closing.
class LifecycleTest : public TableFixture {
protected:
    // How many handlers each of the sixteen events the table follows holds.
    std::vector<std::size_t> subscribers() {
        auto& u = proxies().userProxy;
        auto& r = proxies().roomProxy;
        auto& g = proxies().gameProxy;
        return {u.onUserReceived.size(),
                r.onPlayerJoinedReceived.size(),
                r.onPlayerLeftReceived.size(),
                r.onChatModeChangeReceived.size(),
                g.onRoundStartReceived.size(),
                g.onGotHandReceived.size(),
                g.onMasterReceived.size(),
                g.onSlaveReceived.size(),
                g.onBetChangeReceived.size(),
                g.onBalanceChangeReceived.size(),
                g.onPlayerBetActionReceived.size(),
                g.onPlayerTurnReceived.size(),
                g.onMasterChallengeReceived.size(),
                g.onOfferAnswerMasterReceived.size(),
                g.onCounterOfferAnswerReceived.size(),
                g.onCardShowupReceived.size()};
    }
    // The frame after destroy lets the teardown finish, so callers can check its results straight
    // away.
    void closeTable() {
        scene->find("Game")->destroy();
        e.runFrame(FRAME);
    }
};

TEST_F(LifecycleTest, TheControllerIsTheInstanceWhileTheTableIsOpen) {
    EXPECT_EQ(GameManager::Instance, nullptr);
    openTable({"L"});
    EXPECT_EQ(GameManager::Instance, game.gameManager);
    EXPECT_EQ(gm().localPlayerID(), LOCAL);
    closeTable();
    EXPECT_EQ(GameManager::Instance, nullptr);
}

TEST_F(LifecycleTest, EveryHandlerComesOnStartAndGoesOnDestruction) {
    EXPECT_EQ(subscribers(), std::vector<std::size_t>(16, 0));
    openTable({"A", "L"});
    // Exactly one handler per event: 0 would be an event not followed, 2 a subscription made twice
    // that one removal would leave behind.
    EXPECT_EQ(subscribers(), std::vector<std::size_t>(16, 1));
    closeTable();
    EXPECT_EQ(subscribers(), std::vector<std::size_t>(16, 0));
    EXPECT_TRUE(logged(engine::LogType::Log, "Destroyed Game Manager"));
}

TEST_F(LifecycleTest, NotificationsAfterTheTableClosedChangeNothing) {
    openTable({"A", "L"});
    closeTable();
    // Marks where the log and the RPC list stand after closing, so that only what the late
    // notifications cause is judged.
    const auto logsBefore = logs.size();
    const auto rpcsBefore = backend->rpcs.size();
    const std::pair<const char*, const char*> late[] = {
        {"round-started", R"({"dealer_id":"A"})"},
        {"player-bet-action", R"({"id":"A","action":"withdraw","balance":10,"bet":20})"},
        {"player-turn", R"({"player_id":"L","action_preset":"bet"})"},
        {"player-join-lobby", R"({"player":{"id":"Z"}})"},
        {"got-hand", R"({"hand":[{"Type":"Ace","Suit":"Hearts"}]})"},
    };
    for (const auto& [subject, content] : late) notify(subject, content);
    // Gives any timer or routine a late notification might have started time to show itself as an
    // RPC or an error.
    step(10);
    EXPECT_EQ(backend->rpcs.size(), rpcsBefore);
    for (std::size_t i = logsBefore; i < logs.size(); ++i)
        EXPECT_NE(logs[i].type, engine::LogType::Error) << logs[i].text;
    // Shows that the notifications were really delivered: the room proxy took in Z, so the silence
    // above comes from the table's handlers being gone.
    EXPECT_EQ(proxies().roomProxy.players().back().id, "Z") << "the room still follows its players";
}

TEST_F(LifecycleTest, ClosingBeforeReadyCancelsIt) {
    openTable({"L"});
    // Short of the moment at which the table reports ready. The ten seconds after closing would
    // bring the RPC if the wait survived the table.
    step(3);
    closeTable();
    step(10);
    EXPECT_TRUE(rpcs("ready").empty());
}

// A conference whose pictures the test decides; every copy reports to the same record.
struct ConferenceRecord {
    int started = 0;
    std::size_t live = 0;  // remote videos that move
};

// Stands in for a video conference without making a call: it counts starts and reports as many
// live pictures as the record says.
class FakeConference : public VideoConferenceController {
public:
    explicit FakeConference(std::shared_ptr<ConferenceRecord> r) : record(std::move(r)) {}
    void StartConference() override { ++record->started; }
    [[nodiscard]] std::size_t liveRemoteViewCount() const override { return record->live; }
    // The copy shares the record instead of getting its own, so a start of the cloned replacement
    // is counted where the test can see it.
    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override {
        return std::make_unique<FakeConference>(record);
    }
    std::shared_ptr<ConferenceRecord> record;
};

TEST_F(LifecycleTest, ARestartKeepsAConferenceThatGotAPictureBackAndReplacesOneThatDidNot) {
    struct Case {
        std::size_t live;
        bool replaced;
    };
    // One live picture is enough to keep the conference; it is replaced only at zero.
    for (const Case c : {Case{1, false}, Case{2, false}, Case{0, true}}) {
        SCOPED_TRACE(c.live);
        openTable({"L"});
        auto record = std::make_shared<ConferenceRecord>();
        engine::Node& game_ = *scene->find("Game");
        // The conference in use and the template sit on separate nodes, so destroying the first
        // leaves the template there to be cloned.
        auto* inUse = &game_.child("Video").add<FakeConference>(record);
        gm().references.videoConferenceController = inUse;
        gm().references.videoCallPrefab = &game_.child("VideoTemplate").add<FakeConference>(record);
        engine::Node& icon = game_.addChild("CallDisconnectIcon");
        // Hidden beforehand, so that its appearance below is the work of resetVideoConference.
        icon.setActive(false);
        gm().references.gameHUD.callDisconnectIcon = &icon;

        gm().resetVideoConference();
        EXPECT_TRUE(shown(&icon));
        // Set after the reset has begun: the decision rests on the count at the end of the wait,
        // not at its start.
        record->live = c.live;
        // The wait is 40 s. At 39.9 s nothing is decided yet, and the 0.2 s step below crosses the
        // limit.
        step(39.9);
        EXPECT_EQ(gm().references.videoConferenceController, inUse);
        EXPECT_TRUE(shown(&icon));
        step(0.2);
        if (!c.replaced) {
            EXPECT_FALSE(shown(&icon));
            EXPECT_EQ(gm().references.videoConferenceController, inUse);
            EXPECT_EQ(record->started, 0);
        } else {
            EXPECT_EQ(gm().references.videoConferenceController, nullptr);
            EXPECT_EQ(game_.find("Video"), nullptr) << "the old conference is destroyed";
            // Five more seconds pass between destroying the old conference and starting the new
            // one: 40.1 + 4.8 = 44.9 s is just before the start, 45.1 s just after it.
            step(4.8);
            EXPECT_EQ(record->started, 0);
            step(0.2);
            auto* replacement = gm().references.videoConferenceController;
            ASSERT_NE(replacement, nullptr);
            // The replacement must be a clone; using the template itself would leave nothing to
            // copy at the next restart.
            EXPECT_NE(replacement, gm().references.videoCallPrefab);
            EXPECT_TRUE(shown(replacement));
            EXPECT_EQ(record->started, 1);
            EXPECT_TRUE(shown(&icon)) << "the icon stays until a picture comes back";
        }
        // Closed inside the loop, so the next case opens a fresh table with its own record and
        // icon.
        closeTable();
    }
}

// The real conference at the table, over a fake call: a peer that stays connected while its
// pictures stall is no picture back, and the icon goes as soon as pictures play again.
class TableVideoTest : public LifecycleTest {
protected:
    engine::Node* icon = nullptr;

    void SetUp() override {
        LifecycleTest::SetUp();
        openTable({"L", "A"});
        icon = &scene->find("Game")->addChild("CallDisconnectIcon");
        icon->setActive(false);
        gm().references.gameHUD.callDisconnectIcon = icon;
        waitForCall();
    }
    // The conference asks for its permissions first: a few frames.
    void waitForCall() {
        // Waits for a call beyond those already counted, so it also works for the call of a
        // replacement conference. The limit of 100 frames turns a missing call into a failure
        // instead of an endless loop.
        for (int i = 0; i < 100 && videoCalls.size() == calls; ++i) step(FRAME);
        ASSERT_GT(videoCalls.size(), calls) << "the conference never made its call";
        calls = videoCalls.size();
    }
    FakeCall& call() { return *videoCalls.back(); }
    // Acceptance and announcement are queued in that order and handled in one frame. No picture
    // comes with them, so a joined peer is connected but not yet live.
    void join(video::ConnectionId id) {
        call().volumes[id] = 1;
        call().queue({video::CallEventType::CallAccepted, id, {}, nullptr});
        call().queue({video::CallEventType::Message, id, "A,android", nullptr});
        step(FRAME);
    }
    // `seconds` of A's pictures, one a frame.
    void play(video::ConnectionId id, double seconds) {
        for (double played = 0; played < seconds; played += FRAME) {
            // A new frame object each time, as the one queued before may still be held by its
            // receiver. Two by two pixels of four bytes make the 16 bytes assigned.
            auto f = std::make_shared<video::Frame>();
            f->width = f->height = 2;
            f->rgba.assign(16, 9);
            call().queue({video::CallEventType::FrameUpdate, id, {}, f});
            step(FRAME);
        }
    }
    std::size_t calls = 0;  // made so far
};

TEST_F(TableVideoTest, AConnectedPeerWhosePicturesStallGetsTheConferenceReplaced) {
    join(1);
    play(1, 2);
    // Kept for its address alone. Once the conference has been replaced the object may be gone, so
    // it is compared but not followed.
    VideoConferenceController* stalled = gm().references.videoConferenceController;
    step(10.2);  // the stall watch's time-out
    EXPECT_TRUE(shown(icon));
    EXPECT_EQ(stalled->videoViewCount(), 2u) << "A is still connected";
    // Goes past the 40 s the restart routine waits. The peer has been connected all along, so the
    // decision must count moving pictures, not connections.
    step(40);
    EXPECT_NE(gm().references.videoConferenceController, stalled) << "a stalled peer is no picture back";
    EXPECT_TRUE(shown(icon));
    // Covers the pause before the replacement starts; only then can waitForCall find its new call.
    step(5);
    waitForCall();
    join(7);
    EXPECT_TRUE(shown(icon)) << "an announcement is no picture";
    play(7, 0.5);
    EXPECT_FALSE(shown(icon)) << "the new conference's pictures play";
    // Longer than the stall time-out and the restart wait together would need to show a second
    // reset, which the log count below rules out.
    play(7, 50);
    EXPECT_FALSE(shown(icon)) << "and while they play nothing asks for a reset again";
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const LogLine& l) { return l.text == "Game Manager restarts the video conference"; }),
              1);
}

TEST_F(TableVideoTest, APeerWhoRejoinsTakesTheIconAwayAsSoonAsItsPicturesPlay) {
    join(1);
    play(1, 1);
    call().queue({video::CallEventType::CallEnded, 1, {}, nullptr});
    step(FRAME);
    EXPECT_TRUE(shown(icon)) << "the last remote picture left";
    VideoConferenceController* conference = gm().references.videoConferenceController;
    // The peer returns well within the 40 s wait, under a new connection id.
    step(5);
    join(2);
    play(2, 0.5);
    EXPECT_FALSE(shown(icon)) << "both pictures play again";
    // Carries the time past the end of the routine begun when the peer left: 5 + 0.5 + 40 s is
    // more than 40 s. It must find the picture back and leave the conference alone.
    play(2, 40);
    EXPECT_EQ(gm().references.videoConferenceController, conference) << "the routine kept the conference";
    EXPECT_FALSE(shown(icon));
}

}  // namespace
