// The table controller's start and end, and the restart of a video conference that lost its
// remote pictures.

#include "TableFixture.h"

#include "video/VideoConferenceController.h"

#include <memory>

namespace {

using namespace tabletest;

// Opens and closes the table and checks what the controller takes hold of at its start and lets go
// at its end: the global instance, its event handlers and its pending work. The proxies outlive
// the table, so handler counts and late notifications can still be examined after closeTable. The
// last test follows the timed restart of a video conference, with a fake whose copies all report
// to one shared record. It opens a new table for each case, so each case must close its own before
// the next begins.
class LifecycleTest : public TableFixture {
protected:
    // How many handlers each of the sixteen events the table follows holds.
    std::vector<std::size_t> subscribers() {
        auto& u = proxies().userProxy;
        auto& r = proxies().roomProxy;
        auto& g = proxies().gameProxy;
        // The tests compare this list with sixteen equal counts, so an event added here needs the
        // same change in that number.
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
    void closeTable() {
        // Destroying the Game node takes the controller with it, and the frame that follows lets
        // the teardown finish before the test goes on.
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
    // Exactly one each, although two players are seated: handlers belong to the controller, not to
    // the seats. A count of 2 would mean that an event is handled twice.
    EXPECT_EQ(subscribers(), std::vector<std::size_t>(16, 1));
    closeTable();
    EXPECT_EQ(subscribers(), std::vector<std::size_t>(16, 0));
    EXPECT_TRUE(logged(engine::LogType::Log, "Destroyed Game Manager"));
}

TEST_F(LifecycleTest, NotificationsAfterTheTableClosedChangeNothing) {
    openTable({"A", "L"});
    closeTable();
    // Both counts are taken after closing, so what the closing itself logs or sends does not enter
    // the comparison.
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
    // Ten seconds give delayed work started by a late notification time to show itself.
    step(10);
    EXPECT_EQ(backend->rpcs.size(), rpcsBefore);
    for (std::size_t i = logsBefore; i < logs.size(); ++i)
        EXPECT_NE(logs[i].type, engine::LogType::Error) << logs[i].text;
    EXPECT_EQ(proxies().roomProxy.players().back().id, "Z") << "the room still follows its players";
}

TEST_F(LifecycleTest, ClosingBeforeReadyCancelsIt) {
    openTable({"L"});
    // Closing must come before the ready request is due. If that delay were ever shortened to less
    // than three seconds, the request would already be out and this test would fail.
    step(3);
    closeTable();
    step(10);
    EXPECT_TRUE(rpcs("ready").empty());
}

// A conference whose pictures the test decides; every copy reports to the same record.
struct ConferenceRecord {
    int started = 0;
    std::size_t views = 1;
};

class FakeConference : public VideoConferenceController {
public:
    explicit FakeConference(std::shared_ptr<ConferenceRecord> r) : record(std::move(r)) {}
    void StartConference() override { ++record->started; }
    [[nodiscard]] std::size_t videoViewCount() const override { return record->views; }
    // The copy made from the template shares the record, so its start is counted there even though
    // the test holds no pointer to it beforehand.
    [[nodiscard]] std::unique_ptr<engine::Component> clone() const override {
        return std::make_unique<FakeConference>(record);
    }
    std::shared_ptr<ConferenceRecord> record;
};

TEST_F(LifecycleTest, ARestartKeepsAConferenceThatGotAPictureBackAndReplacesOneThatDidNot) {
    struct Case {
        std::size_t views;
        bool replaced;
    };
    // More than one view counts as a picture that came back. One view or none leads to a
    // replacement.
    for (const Case c : {Case{2, false}, Case{3, false}, Case{1, true}, Case{0, true}}) {
        SCOPED_TRACE(c.views);
        openTable({"L"});
        auto record = std::make_shared<ConferenceRecord>();
        engine::Node& game_ = *scene->find("Game");
        auto* inUse = &game_.child("Video").add<FakeConference>(record);
        gm().references.videoConferenceController = inUse;
        gm().references.videoCallPrefab = &game_.child("VideoTemplate").add<FakeConference>(record);
        engine::Node& icon = game_.addChild("CallDisconnectIcon");
        // Hidden beforehand, so that the icon seen after the reset must have been shown by it.
        icon.setActive(false);
        gm().references.gameHUD.callDisconnectIcon = &icon;

        gm().resetVideoConference();
        EXPECT_TRUE(shown(&icon));
        // Changed after the reset was asked for, so the outcome depends on the count at the end of
        // the wait and not on the one at the call.
        record->views = c.views;
        // The wait lasts 40 seconds: at 39.9 nothing has been decided, and the next step passes
        // the mark at 40.1.
        step(39.9);
        EXPECT_EQ(gm().references.videoConferenceController, inUse);
        EXPECT_TRUE(shown(&icon));
        step(0.2);
        if (!c.replaced) {
            EXPECT_FALSE(shown(&icon));
            EXPECT_EQ(gm().references.videoConferenceController, inUse);
            // A conference that is kept is not started a second time.
            EXPECT_EQ(record->started, 0);
        } else {
            // Between the removal and the replacement there is no conference at all, so users of
            // this pointer must expect null for about five seconds.
            EXPECT_EQ(gm().references.videoConferenceController, nullptr);
            EXPECT_EQ(game_.find("Video"), nullptr) << "the old conference is destroyed";
            // The replacement comes five seconds after the removal: at 44.9 seconds it has not
            // started, at 45.1 it has.
            step(4.8);
            EXPECT_EQ(record->started, 0);
            step(0.2);
            auto* replacement = gm().references.videoConferenceController;
            ASSERT_NE(replacement, nullptr);
            // The template is copied rather than put to use itself, so it remains available for
            // another restart.
            EXPECT_NE(replacement, gm().references.videoCallPrefab);
            EXPECT_TRUE(shown(replacement));
            EXPECT_EQ(record->started, 1);
            EXPECT_TRUE(shown(&icon)) << "the icon stays until a picture comes back";
        }
        closeTable();
    }
}

}  // namespace
