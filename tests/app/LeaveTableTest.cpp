// Leaving a table the app got back to by itself, through the real scenes over a fake backend:
// the main menu must not seat the player again with a profile older than the Leave.

#include "SceneFlow.h"

#include "table/hud/ExitPanel.h"
#include "table/hud/GameHUD.h"


namespace {

using namespace scenes_test;

// Differs from kUnseated only by TableInfo, the part that makes the menu resume a table. The code
// is a number here but goes out as the string "123456" in join_room.
const std::string kSeated = R"({"id":"me","DisplayName":"Guest12345","Balance":50000,"TableInfo":{"lobby_code":123456}})";
const std::string kUnseated = R"({"id":"me","DisplayName":"Guest12345","Balance":50000})";
const std::string kTable = R"({"lobby_code":123456,"list_players":[{"id":"other","name":"Other"},{"id":"me","name":"Guest12345"}]})";

// Drives the app from the splash to the table and back by answering its requests by hand. The
// helpers build on one another: resumeTheTable has to come first, and both
// comeBackThroughTheDisconnectScreen and leave expect the game scene to be loaded.
struct LeaveTableTest : ScenesTest {
    void SetUp() override {
        ScenesTest::SetUp();
        // Sockets wait for finishConnect, so a test decides when a connection, and later a
        // reconnection, succeeds.
        backend.autoConnect = false;
        app::registerScenes(e, context);
    }
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i) e.runFrame(0.02f);
    }
    // Answers every open request `id` with `payload`.
    void answerAll(const std::string& id, const std::string& payload) {
        // Requests already answered stay in the list, so they have to be skipped.
        for (auto& rpc : backend.rpcs)
            if (rpc.id == id && !rpc.answer.isDone()) rpc.answer.complete({id, payload});
        frames();
    }
    [[nodiscard]] std::vector<std::string> payloads(const std::string& id) const {
        std::vector<std::string> out;
        for (const auto& rpc : backend.rpcs)
            if (rpc.id == id) out.push_back(rpc.payload);
        return out;
    }
    [[nodiscard]] std::size_t sent(const std::string& id) const { return payloads(id).size(); }
    // A returning player seated at a table another player keeps open: the menu resumes it.
    void resumeTheTable() {
        // This answers the splash's own profile request. The menu then sends a second one, which
        // stays open until answerAll below.
        throughTheSplash(t, context, backend, true, kSeated);
        EXPECT_EQ(sent("join_room"), 0u) << "the menu waits for the profile it asked for";
        answerAll("user_profile", kSeated);
        ASSERT_EQ(payloads("join_room"), std::vector<std::string>{R"({"code":"123456"})"});
        // The player list pushed by the backend is what brings up the game scene.
        backend.socket->push("lobby-players", kTable);
        frames();
        ASSERT_EQ(e.loadedScenes(), std::vector<std::string>{context.settings.scenes.game});
    }
    // The socket drops at the table; the disconnect screen reconnects and seats the player again.
    void comeBackThroughTheDisconnectScreen() {
        backend.socket->drop();
        frames();
        ASSERT_NE(e.findScene(context.settings.scenes.disconnect), nullptr);
        // Runs just past the reconnect timer so that the new attempt has started before its socket
        // is completed by hand.
        e.runFor(context.settings.connection.reconnectTimer + 0.1, 0.02f);
        ASSERT_NE(backend.socket, nullptr);
        backend.socket->finishConnect();
        frames();
        // The profile is answered before the join, as the rejoin follows from the table that the
        // profile names.
        answerAll("user_profile", kSeated);
        answerAll("join_room", "{}");
        ASSERT_EQ(e.loadedScenes(), std::vector<std::string>{context.settings.scenes.game});
        backend.socket->push("lobby-players", kTable);
        frames();
    }
    void leave() {
        engine::Scene* game = e.findScene(context.settings.scenes.game);
        ASSERT_NE(game, nullptr);
        game->find("Game/HUD")->require<GameHUD>().showExitPanel();
        e.runFrame(0.02f);
        EXPECT_TRUE(pressed(e, "Game", std::string("Game/ExitPanel/") + ExitPanel::LEAVE_BUTTON));
        frames();
        ASSERT_EQ(e.loadedScenes(), std::vector<std::string>{context.settings.scenes.mainMenu});
    }
};

TEST_F(LeaveTableTest, AProfileAnsweredBeforeTheMenuWaitsForItStillResumes) {
    // The answer is there as soon as the request is sent, so throughTheSplash finds nothing to
    // complete and the menu has no later answer to react to.
    backend.answerAtOnce["user_profile"] = kSeated;
    throughTheSplash(t, context, backend, true, kSeated);
    frames();
    EXPECT_EQ(payloads("join_room"), std::vector<std::string>{R"({"code":"123456"})"});
}

TEST_F(LeaveTableTest, ATableAskedForBeforeTheProfileAnswersWinsOverTheResume) {
    throughTheSplash(t, context, backend, true, kSeated);
    // Pressed while the menu's profile request is still open. The answer then names a table, yet
    // the player's own choice must stand and no join_room may follow find_room.
    EXPECT_TRUE(pressed(e, "MainMenu", "MainMenu/Tables/PublicButton"));
    frames();
    answerAll("user_profile", kSeated);
    EXPECT_EQ(sent("find_room"), 1u);
    EXPECT_EQ(sent("join_room"), 0u);
}

struct Case {
    const char* what;
    bool throughTheDisconnectScreen;
    const std::string* menuProfile;  // the menu's own profile answer after the Leave
};

struct ALeaveLeaves : LeaveTableTest, ::testing::WithParamInterface<Case> {};

TEST_P(ALeaveLeaves, WhicheverWayTheAppGotBackToTheTable) {
    const Case& c = GetParam();
    resumeTheTable();
    if (c.throughTheDisconnectScreen) comeBackThroughTheDisconnectScreen();
    // Counted after the way back, because the disconnect screen route sends joins of its own. From
    // here on the number must not grow.
    const std::size_t joins = sent("join_room");
    leave();
    EXPECT_EQ(sent("left_table"), 1u);
    // Checked before the menu's request is answered, when only the old profile is known.
    EXPECT_EQ(sent("join_room"), joins) << "the profile held still names the table";
    answerAll("user_profile", *c.menuProfile);
    answerAll("update_user_infos", *c.menuProfile);
    // Leaves time for a rejoin that comes late instead of on the next frame.
    e.runFor(2, 0.02f);
    EXPECT_EQ(sent("join_room"), joins) << "no rejoin";
    EXPECT_EQ(e.loadedScenes(), std::vector<std::string>{context.settings.scenes.mainMenu});
    // The message after << is evaluated only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ALeaveLeaves,
    ::testing::Values(Case{"resumed, the backend took the Leave first", false, &kUnseated},
                      Case{"resumed, a profile served before the Leave", false, &kSeated},
                      Case{"back from the disconnect screen, the backend took the Leave first", true, &kUnseated},
                      Case{"back from the disconnect screen, a profile served before the Leave", true, &kSeated}),
    [](const ::testing::TestParamInfo<Case>& param) {
        // Compares addresses, so a case must point at kSeated or kUnseated itself and not at a
        // copy. The suffix must be unique and hold only letters, digits and underscores: the last
        // case becomes DisconnectStaleProfile.
        return std::string(param.param.throughTheDisconnectScreen ? "Disconnect" : "Resume") +
               (param.param.menuProfile == &kSeated ? "StaleProfile" : "FreshProfile");
    });

}  // namespace
