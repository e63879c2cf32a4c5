// Friends and reports between two clients of the local backend: the game's own pieces on one side
// (the friends screen over the real NetworkManager), a second backend client on the other.

#include "LinkE2EFixture.h"

#include "engine/Layout.h"
#include "engine/Ui.h"
#include "server_link/BackendClient.h"
#include "social/FriendRow.h"
#include "social/FriendsManager.h"
#include "social/FriendsPanel.h"
#include "tests/social/LayoutPiece.h"

#include <optional>

namespace {

using QuorvexUtilities::Friends::FriendRow;
using QuorvexUtilities::Friends::FriendsManager;

class SocialE2E : public e2e::LinkE2E {
protected:
    std::unique_ptr<QuorvexUtilities::ServerLink::BackendClient> other;
    QuorvexUtilities::ServerLink::Session otherSession;
    engine::Node* panel = nullptr;
    FriendsManager* manager = nullptr;
    int friendLists = 0;  // friends lists the link has received

    void SetUp() override {
        LinkE2E::SetUp();
        QuorvexUtilities::ServerLink::BackendClientConfig config;
        config.host = server.host();
        config.port = server.port();
        config.serverKey = "defaultkey";
        config.wake = [this] { e.wake(); };
        other = QuorvexUtilities::ServerLink::makeBackendClient(config);
        otherSession = settle(other->authenticateDevice("other-device-0001", true));
        ASSERT_FALSE(otherSession.userId.empty());
        settle(other->rpc(otherSession, "update_user_infos", R"({"display_name":"Other"})"));
        connect();

        const auto piece = socialtest::layoutPiece(std::filesystem::path(ZEMBRIK_TEST_ASSETS_DIR) / "layouts/Game.json",
                                                   "FriendsPanel");
        ASSERT_FALSE(piece.empty());
        engine::loadLayoutText(e.activeScene(), piece, "FriendsPanel");
        panel = e.activeScene().find("FriendsPanel");
        ASSERT_NE(panel, nullptr);
        manager = &QuorvexUtilities::Friends::addFriendsScreen(*panel, "");
    }

    void TearDown() override {
        network->proxyManager.friendsProxy.onFriendsReceived.unsubscribe(this);
        other.reset();
        LinkE2E::TearDown();
    }

    // The other client's call, once it has ended.
    template <typename T>
    T settle(engine::AsyncResult<T> result) {
        EXPECT_TRUE(until([&] { return result.isDone(); }));
        return result.get();
    }

    [[nodiscard]] std::string otherId() const { return otherSession.userId; }
    [[nodiscard]] std::string me() const { return network->currentSession()->userId; }
    [[nodiscard]] bool listed(const std::string& id) const {
        for (auto* row : manager->rows)
            if (row->id == id && row->node().activeSelf()) return true;
        return false;
    }
    // The protocol client's list of `state` (0 friends, 2 requests received) names `id`.
    bool otherLists(int state, const std::string& id) {
        const auto answer = settle(other->rpc(otherSession, "list_friends",
                                              R"({"limit":100,"state":)" + std::to_string(state) + "}"));
        return answer.payload.find(id) != std::string::npos;
    }
};

TEST_F(SocialE2E, ARequestAcceptedFromTheFriendsScreenMakesBothFriends) {
    settle(other->addFriends(otherSession, {me()}));
    EXPECT_FALSE(otherLists(0, me()));

    // Showing asks for the friends list; its answer comes first, so it cannot replace the requests.
    network->proxyManager.friendsProxy.onFriendsReceived.subscribe(this, [this](const auto&) { ++friendLists; });
    panel->setActive(true);
    ASSERT_TRUE(until([&] { return friendLists == 1; }));
    EXPECT_TRUE(panel->child(FriendsManager::REQUESTS_TAB).require<QuorvexUtilities::CustomToggle>().click());
    ASSERT_TRUE(until([&] { return listed(otherId()); }));
    FriendRow* request = manager->rows.front();
    EXPECT_TRUE(request->pendingPanel->activeSelf());
    EXPECT_EQ(request->displayNameText->text, "Other");
    ASSERT_TRUE(request->node().child(FriendRow::ACCEPT_BUTTON).require<engine::Button>().click());
    EXPECT_FALSE(request->node().activeSelf());

    // Both now list each other as friends.
    ASSERT_TRUE(until([&] { return otherLists(0, me()); }));
    EXPECT_TRUE(panel->child(FriendsManager::FRIENDS_TAB).require<QuorvexUtilities::CustomToggle>().click());
    ASSERT_TRUE(until([&] { return friendLists == 2 && listed(otherId()); }));
    EXPECT_TRUE(manager->rows.front()->friendsPanel->activeSelf());
    EXPECT_EQ(network->proxyManager.friendsProxy.friends.size(), 1u);
}

TEST_F(SocialE2E, ASecondReportOfThePlayerInsideTheCooldownIsRefused) {
    // Only a table-mate may be reported: the other joins this client's table.
    network->proxyManager.roomProxy.findRoom(false);
    ASSERT_TRUE(until([&] { return network->proxyManager.roomProxy.tableInfo.has_value(); }));
    const auto code = std::to_string(network->proxyManager.roomProxy.tableInfo->lobby_code);
    ASSERT_FALSE(settle(other->rpc(otherSession, "join_room", R"({"code":")" + code + R"("})")).payload.empty());
    auto& rooms = network->proxyManager.roomProxy;
    bool first = false;
    rooms.report(otherId(), [&] { first = true; }, [](const QuorvexUtilities::ServerLink::ApiError& error) {
        ADD_FAILURE() << "the first report was refused: " << error.message;
    });
    ASSERT_TRUE(until([&] { return first; }));
    // The table's cool-down keeps the screen from asking again; the backend refuses it anyway,
    // and says why.
    std::optional<QuorvexUtilities::ServerLink::ApiError> refusal;
    rooms.report(otherId(), [] { ADD_FAILURE() << "a second report was stored"; },
                 [&](const QuorvexUtilities::ServerLink::ApiError& error) { refusal = error; });
    ASSERT_TRUE(until([&] { return refusal.has_value(); }));
    EXPECT_EQ(refusal->code, 9);
    EXPECT_EQ(refusal->message, "this player was reported less than 5 minutes ago");
    EXPECT_TRUE(logged(engine::LogType::Error, "NetworkManager.RpcCall exception at call: report"));
}

}  // namespace
