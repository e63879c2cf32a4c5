// Two players, each the whole app with its own data folder, against the local backend: friend
// requests, joining a friend, invitations from the friends screen, reports, and the refusals the
// player must be told about.

#include "ClientThread.h"
#include "TableSceneFixture.h"

#include "engine/Ui.h"
#include "engine/headless/TestEngine.h"
#include "menu/MainMenuManager.h"
#include "menu/NotificationPanel.h"
#include "server_link/NetworkManager.h"
#include "social/FriendRow.h"
#include "social/FriendsManager.h"
#include "table/GameManager.h"
#include "table/hud/ExitPanel.h"
#include "table/hud/GameHUD.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using e2e::ClientThread;
using e2e::MenuApp;
using QuorvexUtilities::Friends::FriendRow;
using QuorvexUtilities::Friends::FriendsManager;

constexpr const char* FRIENDS_PANEL = "MainMenu/FriendsPanel";
constexpr const char* POPUP = "MainMenu/NotificationPanel";

QuorvexUtilities::ServerLink::ProxyManager& proxies() { return NetworkManager::Instance->proxyManager; }

FriendsManager& friendsScreen(MenuApp& app) { return app.node("MainMenu", FRIENDS_PANEL).require<FriendsManager>(); }

// The shown row of `id` on the menu's friends screen, or none.
FriendRow* rowOf(MenuApp& app, const std::string& id) {
    for (FriendRow* row : friendsScreen(app).rows)
        if (row->id == id && row->node().activeSelf()) return row;
    return nullptr;
}

// Opens the menu's friends screen on `tab` and waits until `id` is listed there. Both lists fill
// the same rows and the last to arrive wins, so a player who finds the wrong one taps the tab
// again; so does this, once a second. `wanted`: what the row must show besides.
FriendRow* openFriendsAndFind(MenuApp& app, const char* tab, const std::string& id,
                              const std::function<bool(FriendRow&)>& wanted = nullptr) {
    if (!app.node("MainMenu", FRIENDS_PANEL).activeSelf()) app.click("MainMenu", "MainMenu/FriendsButton");
    auto& screen = friendsScreen(app);
    const std::string tabPath = std::string(FRIENDS_PANEL) + "/" + tab;
    const bool friendsTab = tab == std::string(FriendsManager::FRIENDS_TAB);
    const auto tap = [&] { app.click("MainMenu", tabPath); };
    tap();
    FriendRow* row = nullptr;
    int frames = 0;
    EXPECT_TRUE(app.runUntil([&] {
        row = rowOf(app, id);
        if (row && screen.isFriend == friendsTab && (!wanted || wanted(*row))) return true;
        if (++frames % 6 == 0) tap();
        return false;
    }, std::chrono::seconds(5))) << id << " is not listed on " << tab << "; errors: " << (app.errors.empty() ? "none" : app.errors.back());
    return row;
}

std::int32_t tableCode(MenuApp&) {
    const auto& table = proxies().roomProxy.tableInfo;
    return table ? table->lobby_code : 0;
}

// At the table with the local seat taken.
bool seated(MenuApp& app) {
    return app.runUntil([] { return GameManager::Instance && !GameManager::Instance->players().empty(); },
                        std::chrono::seconds(5));
}

struct FriendsTwoClientsE2E : ::testing::Test {
    engine::headless::TempFolder serverFolder;
    server::testing::ServerProcess server{serverFolder.path() / "backend.sqlite", {"--time-scale", "10", "--seed", "7", "--stand-ins"}};
    app::SceneContext context = e2e::sceneContextFor(server);
    engine::headless::TempFolder folderA, folderB;
    ClientThread a{folderA.path(), context};
    ClientThread b{folderB.path(), context};
    std::string idA, idB;

    void SetUp() override {
        ASSERT_TRUE(a.run([](MenuApp& app) { return app.signInAsGuest(); }));
        ASSERT_TRUE(b.run([](MenuApp& app) { return app.signInAsGuest(); }));
        idA = a.run([](MenuApp& app) { return app.userId(); });
        idB = b.run([](MenuApp& app) { return app.userId(); });
        ASSERT_NE(idA, idB);
    }

    // A asks B, as the profile panel does; B sees the request on the menu's badge.
    void requestFromAToB() {
        a.run([this](MenuApp&) { proxies().friendsProxy.addFriend(idB); });
        b.run([](MenuApp& app) {
            auto& badge = app.node("MainMenu", "MainMenu/FriendsButton/Notification");
            EXPECT_TRUE(app.runUntil([&] { return badge.activeSelf(); }, std::chrono::seconds(5)));
            EXPECT_EQ(app.node("MainMenu", "MainMenu/FriendsButton/Notification/Count").require<engine::Text>().text, "1");
        });
    }

    void befriend() {
        requestFromAToB();
        b.run([this](MenuApp& app) {
            FriendRow* request = openFriendsAndFind(app, FriendsManager::REQUESTS_TAB, idA);
            ASSERT_NE(request, nullptr);
            ASSERT_TRUE(request->node().child(FriendRow::ACCEPT_BUTTON).require<engine::Button>().click());
            EXPECT_NE(openFriendsAndFind(app, FriendsManager::FRIENDS_TAB, idA), nullptr);
        });
    }

    // B opens a private table from the menu; its code.
    std::int32_t bSitsAtAPrivateTable() {
        return b.run([](MenuApp& app) {
            app.click("MainMenu", "MainMenu/Tables/PrivateButton");
            EXPECT_TRUE(app.runUntilIn("Game") && seated(app));
            return tableCode(app);
        });
    }

    // A chooses B on the friends screen and invites; A has no table, so a private one opens first.
    std::int32_t aInvitesBToANewTable() {
        return a.run([this](MenuApp& app) -> std::int32_t {
            EXPECT_EQ(tableCode(app), 0);
            FriendRow* row = openFriendsAndFind(app, FriendsManager::FRIENDS_TAB, idB);
            if (!row) return 0;
            EXPECT_TRUE(row->inviteToggle->node().activeInHierarchy());
            row->inviteToggle->setIsOn(true);
            app.click("MainMenu", std::string(FRIENDS_PANEL) + "/" + FriendsManager::INVITE_BUTTON);
            EXPECT_TRUE(app.runUntilIn("Game") && seated(app));
            EXPECT_TRUE(app.errors.empty()) << app.errors.back();
            return tableCode(app);
        });
    }

    // B's invitation pop-up is up for `code`.
    void bSeesTheInvitation(std::int32_t code) {
        b.run([code](MenuApp& app) {
            auto& popup = app.node("MainMenu", POPUP).require<NotificationPanel>();
            ASSERT_TRUE(app.runUntil([&] { return popup.node().activeSelf(); }, std::chrono::seconds(5)))
                << "errors: " << (app.errors.empty() ? "none" : app.errors.back());
            EXPECT_EQ(popup.lobbyCode, code);
        });
    }
};

TEST_F(FriendsTwoClientsE2E, ARequestIsSeenAcceptedAndBothListEachOther) {
    befriend();
    a.run([this](MenuApp& app) {
        FriendRow* row = openFriendsAndFind(app, FriendsManager::FRIENDS_TAB, idB);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->friendsPanel->activeSelf());
        EXPECT_TRUE(row->statusText->text->size() > 0);  // B is online
        EXPECT_TRUE(app.errors.empty()) << app.errors.front();
    });
    b.run([](MenuApp& app) {
        auto& badge = app.node("MainMenu", "MainMenu/FriendsButton/Notification");
        // A list asked for before the answer does not bring the request back.
        EXPECT_FALSE(badge.activeSelf());
        bool listed = false;
        proxies().friendsProxy.onPendingInvitationsReceived.subscribe(&listed, [&](const auto&) { listed = true; });
        proxies().friendsProxy.requestPendingInvitations();
        ASSERT_TRUE(app.runUntil([&] { return listed; }, std::chrono::seconds(5)));
        proxies().friendsProxy.onPendingInvitationsReceived.unsubscribe(&listed);
        EXPECT_FALSE(badge.activeSelf());
    });
}

TEST_F(FriendsTwoClientsE2E, AJoinsBAtBsTableFromTheFriendsScreenAndReportsBOnce) {
    befriend();
    const std::int32_t code = bSitsAtAPrivateTable();
    ASSERT_NE(code, 0);
    a.run([&](MenuApp& app) {
        FriendRow* row = openFriendsAndFind(app, FriendsManager::FRIENDS_TAB, idB,
                                            [](FriendRow& r) { return r.joinButton->activeSelf(); });
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->lobbyCode, code);
        ASSERT_TRUE(row->node().child(FriendRow::JOIN_BUTTON).require<engine::Button>().click());
        ASSERT_TRUE(app.runUntilIn("Game") && seated(app));
        EXPECT_EQ(tableCode(app), code);

        // The table keeps a second report from being asked; the backend refuses it all the same.
        GameManager::Instance->report(idB);
        EXPECT_TRUE(GameManager::Instance->hasReported());
        proxies().roomProxy.report(idB);
        const auto refused = [&] {
            int n = 0;
            for (const auto& e : app.errors) n += e.find("exception at call: report") != std::string::npos ? 1 : 0;
            return n;
        };
        ASSERT_TRUE(app.runUntil([&] { return refused() > 0; }, std::chrono::seconds(5)));
        EXPECT_EQ(refused(), 1);  // the first went through
    });
}

TEST_F(FriendsTwoClientsE2E, AnInvitationToANewPrivateTableIsAcceptedFromThePopUp) {
    befriend();
    const std::int32_t code = aInvitesBToANewTable();
    ASSERT_NE(code, 0);
    bSeesTheInvitation(code);
    b.run([&](MenuApp& app) {
        app.click("MainMenu", std::string(POPUP) + "/" + NotificationPanel::JOIN_BUTTON);
        ASSERT_TRUE(app.runUntilIn("Game") && seated(app));
        EXPECT_EQ(tableCode(app), code);
    });
}

TEST_F(FriendsTwoClientsE2E, ADeclinedInvitationClosesThePopUpAndIsGone) {
    befriend();
    const std::int32_t code = aInvitesBToANewTable();
    bSeesTheInvitation(code);
    b.run([&](MenuApp& app) {
        app.click("MainMenu", std::string(POPUP) + "/" + NotificationPanel::DECLINE_BUTTON);
        EXPECT_FALSE(app.node("MainMenu", POPUP).activeSelf());
        // The next profile holds no invitation any more.
        proxies().userProxy.requestUserProfile();
        bool fresh = false;
        proxies().userProxy.onUserReceived.subscribe(&fresh, [&](const auto&) { fresh = true; });
        ASSERT_TRUE(app.runUntil([&] { return fresh; }, std::chrono::seconds(5)));
        proxies().userProxy.onUserReceived.unsubscribe(&fresh);
        EXPECT_TRUE(proxies().userProxy.user->Invites.empty());
        EXPECT_FALSE(app.node("MainMenu", POPUP).activeSelf());
        EXPECT_TRUE(app.in("MainMenu"));
    });
}

TEST_F(FriendsTwoClientsE2E, JoiningAFriendWhoHasLeftSaysSoAndTheMenuGoesOn) {
    befriend();
    bSitsAtAPrivateTable();
    FriendRow* stale = nullptr;  // A runs no frame until it is pressed, so the row lives
    a.run([&](MenuApp& app) {
        stale = openFriendsAndFind(app, FriendsManager::FRIENDS_TAB, idB,
                                   [](FriendRow& r) { return r.joinButton->activeSelf(); });
    });
    b.run([](MenuApp& app) {
        app.node("Game", "Game/HUD").require<GameHUD>().showExitPanel();
        int profiles = 0;  // the menu's profile is asked for after the leave, on the same socket
        proxies().userProxy.onUserReceived.subscribe(&profiles, [&](const auto&) { ++profiles; });
        app.click("Game", std::string("Game/ExitPanel/") + ExitPanel::LEAVE_BUTTON);
        ASSERT_TRUE(app.runUntilIn("MainMenu"));
        ASSERT_TRUE(app.runUntil([&] { return profiles > 0; }, std::chrono::seconds(5)));
        proxies().userProxy.onUserReceived.unsubscribe(&profiles);
        EXPECT_EQ(proxies().userProxy.user->TableInfo.lobby_code, 0);
    });
    a.run([&](MenuApp& app) {
        ASSERT_NE(stale, nullptr);
        const std::string code = std::to_string(stale->lobbyCode);
        ASSERT_TRUE(stale->node().child(FriendRow::JOIN_BUTTON).require<engine::Button>().click());
        ASSERT_TRUE(app.runUntil([&] { return !app.message().empty(); }, std::chrono::seconds(5)))
            << "now in " << app.engine().loadedScenes().back();
        EXPECT_NE(app.message().find(code), std::string::npos) << app.message();
        EXPECT_TRUE(app.in("MainMenu"));
        app.click("MainMenu", "MainMenu/Message/OkButton");
        EXPECT_TRUE(app.message().empty());
        // Nothing is stuck: the friends screen opens again and lists B, now at no table.
        app.click("MainMenu", std::string(FRIENDS_PANEL) + "/CloseButton");
        EXPECT_NE(openFriendsAndFind(app, FriendsManager::FRIENDS_TAB, idB,
                                     [](FriendRow& r) { return r.inviteToggle->node().activeSelf(); }),
                  nullptr);
    });
}

TEST_F(FriendsTwoClientsE2E, AnInvitationToATableThatFilledUpIsRefusedInWords) {
    befriend();
    const std::int32_t code = aInvitesBToANewTable();
    bSeesTheInvitation(code);
    a.run([](MenuApp& app) {
        bool added = false;
        NetworkManager::Instance->rpc("add_bots", [&](const std::string&) { added = true; }, nullptr, R"({"count":5})");
        ASSERT_TRUE(app.runUntil([&] { return added && GameManager::Instance->players().size() == 6; },
                                 std::chrono::seconds(5)));
    });
    b.run([&](MenuApp& app) {
        app.click("MainMenu", std::string(POPUP) + "/" + NotificationPanel::JOIN_BUTTON);
        ASSERT_TRUE(app.runUntil([&] { return !app.message().empty(); }, std::chrono::seconds(5)));
        EXPECT_NE(app.message().find(std::to_string(code)), std::string::npos) << app.message();
        EXPECT_FALSE(app.node("MainMenu", POPUP).activeSelf());
        EXPECT_TRUE(app.in("MainMenu"));
        app.click("MainMenu", "MainMenu/Message/OkButton");
        app.click("MainMenu", "MainMenu/FriendsButton");
        EXPECT_TRUE(app.node("MainMenu", FRIENDS_PANEL).activeSelf());
    });
}

}  // namespace
