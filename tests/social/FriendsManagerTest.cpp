/*
 * Drives the friends screen through its buttons, toggles and tabs, plays the backend's replies,
 * and checks the rows, requests, clipboard and counted events that follow. Most tests open the
 * panel from the display, answer its list_friends request, then act and look again after a short
 * frame. Work that has to wait for a new table goes through queueAfterNewTable, which some tests
 * replace with a vector to decide when it runs. Those tests announce the table with sitAtTable
 * first and run the queued work after it.
 */
#include "FriendsFixture.h"

#include "menu/MyUtilities.h"

#include <gtest/gtest.h>

namespace {

using socialtest::FriendRow;
using socialtest::FriendsManager;

class FriendsManagerTest : public socialtest::FriendsFixture {
protected:
    // Opens the screen from the display and answers its friends request with `people`.
    void openWith(const std::vector<std::string>& people) {
        EXPECT_TRUE(press(GameHUD::FRIENDS_BUTTON));
        // Checked before answering, because answerLast replies to whichever RPC came last,
        // whatever its kind.
        ASSERT_EQ(backend->rpcs.back().id, "list_friends");
        answerLast(list(people));
    }
    bool pressAt(const std::string& path) {
        // The click's own result is what the caller gets; the frame after it lets the effects show
        // before the caller looks.
        const bool pressed = at(path).require<engine::Button>().click();
        e.runFrame(0.02f);
        return pressed;
    }
    bool pressInRow(std::size_t i, const std::string& path) {
        const bool pressed = row(i).child(path).require<engine::Button>().click();
        e.runFrame(0.02f);
        return pressed;
    }
    void choose(std::size_t i, bool on) {
        // Sets the state outright instead of clicking, so the outcome does not depend on how the
        // toggle stood before.
        row(i).child(FriendRow::INVITE_TOGGLE).require<engine::Toggle>().setIsOn(on);
        e.runFrame(0.02f);
    }
    [[nodiscard]] bool inviteShown() const { return at(FriendsManager::INVITE_BUTTON).activeSelf(); }
    [[nodiscard]] std::size_t events(const std::string& name) const {
        std::size_t n = 0;
        // The quotes make the whole name match, so a longer name that begins the same way is not
        // counted. A line adds one at most, however often it holds the name.
        for (const auto& line : eventLines()) n += line.find("\"" + name + "\"") != std::string::npos;
        return n;
    }
};

TEST_F(FriendsManagerTest, TheFriendsListFillsOneRowPerPersonInTheBackendsOrder) {
    // The ids are out of alphabetical order on purpose: a screen that sorted its rows would give
    // a, b, c and fail the name check.
    openWith({person("c", true), person("a", false, 77), person("b")});
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(backend->rpcs.back().payload, R"({"limit":100,"state":0})");
    EXPECT_TRUE(logged(engine::LogType::Log, "Data count:3"));
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Name c", "Name a", "Name b"}));
    EXPECT_FALSE(at(FriendsManager::ROW_TEMPLATE).activeSelf());
    struct Expected {
        std::string status;
        bool online, join, invite;
    };
    // The table code decides between the two buttons, not the online flag. Friend a is offline but
    // has code 77, so the row offers Join; c is online with code 0 and b offline with code 0, and
    // both offer Invite.
    const std::vector<Expected> expected = {{"Online", true, false, true}, {"", false, true, false}, {"", false, false, true}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& r = *manager->rows[i];
        EXPECT_TRUE(r.node().activeSelf());
        EXPECT_EQ(r.statusText->text, expected[i].status);
        EXPECT_EQ(r.onlineIcon->activeSelf(), expected[i].online);
        EXPECT_TRUE(r.friendsPanel->activeSelf());
        EXPECT_FALSE(r.pendingPanel->activeSelf());
        EXPECT_EQ(r.joinButton->activeSelf(), expected[i].join);
        EXPECT_EQ(r.inviteToggle->node().activeSelf(), expected[i].invite);
    }
    EXPECT_EQ(tab(FriendsManager::FRIENDS_TAB).isOn, true);
    EXPECT_EQ(tab(FriendsManager::REQUESTS_TAB).isOn, false);

    // A new list replaces the rows; an empty one empties the screen.
    network->proxyManager.friendsProxy.friendsReceived(list({}));
    e.runFrame(0.02f);
    EXPECT_TRUE(manager->rows.empty());
    EXPECT_TRUE(logged(engine::LogType::Log, "Data count:0"));
}

TEST_F(FriendsManagerTest, RequestsAreAnsweredFromTheirRowsWhichGoAtOnce) {
    // Starts with no requests held, so that the badge checked below depends on r1 and r2 alone.
    network->proxyManager.friendsProxy.invitations = {};
    openWith({});
    // Choosing the tab sends its own list_friends request with state 2, which becomes the latest
    // RPC and is the one answered below.
    tab(FriendsManager::REQUESTS_TAB).click();
    e.runFrame(0.02f);
    EXPECT_EQ(backend->rpcs.back().payload, R"({"limit":100,"state":2})");
    EXPECT_FALSE(tab(FriendsManager::FRIENDS_TAB).isOn);
    answerLast(list({person("r1"), person("r2")}, 2));
    ASSERT_EQ(manager->rows.size(), 2u);
    EXPECT_TRUE(manager->rows[0]->pendingPanel->activeSelf());
    EXPECT_FALSE(manager->rows[0]->friendsPanel->activeSelf());

    struct Case {
        std::size_t row;
        const char* button;
        const char* kind;
        const char* id;
    };
    int answered = 0;
    manager->onRequestAnswered.subscribe(&answered, [&] { ++answered; });
    for (const auto& c : {Case{0, FriendRow::ACCEPT_BUTTON, "add", "r1"}, Case{1, FriendRow::DECLINE_BUTTON, "delete", "r2"}}) {
        SCOPED_TRACE(c.button);
        EXPECT_TRUE(pressInRow(c.row, c.button));
        EXPECT_EQ(backend->friendCalls.back().kind, c.kind);
        EXPECT_EQ(backend->friendCalls.back().ids, std::vector<std::string>{c.id});
        // An answered row is hidden but stays in the manager's rows, so index 1 still means r2
        // after r1 is accepted. At that point r2 waits and the badge stays; declining r2 leaves
        // nobody and the badge goes.
        EXPECT_FALSE(row(c.row).activeSelf());
        // The tab's badge goes with the last request that waited.
        EXPECT_EQ(at(FriendsManager::NOTIFICATION_ICON).activeSelf(), c.row == 0);
    }
    // Accepting and declining both raise the event, once for each request.
    EXPECT_EQ(answered, 2);
    EXPECT_TRUE(network->proxyManager.friendsProxy.invitations.empty());
}

// The main menu asks for the requests with every profile: their list must not take the
// friends' place on screen, nor a friends list the requests'.
TEST_F(FriendsManagerTest, EachTabShowsOnlyItsOwnList) {
    openWith({person("f")});
    network->proxyManager.friendsProxy.requestPendingInvitations();  // asked elsewhere, answered while on friends
    e.runFrame(0.02f);
    // The reply's state of 2 marks it as requests, so it is held for the other tab while the
    // friends rows stay as they are.
    answerLast(list({person("r")}, 2));
    ASSERT_EQ(rowNames(), std::vector<std::string>{"Name f"});
    EXPECT_TRUE(manager->rows[0]->friendsPanel->activeSelf());

    // The click does two things: it shows the held list, and it sends a fresh request that stays
    // unanswered until further down.
    tab(FriendsManager::REQUESTS_TAB).click();
    e.runFrame(0.02f);
    EXPECT_EQ(rowNames(), std::vector<std::string>{"Name r"}) << "the requests held are shown at once";
    EXPECT_TRUE(manager->rows[0]->pendingPanel->activeSelf());
    // Sent after the tab's own request, so the friends request is now the last RPC and the
    // requests one is second to last. Answering them in that reverse order shows that a reply is
    // matched to a tab by its state, not by when it arrives.
    network->proxyManager.friendsProxy.requestFriends();
    e.runFrame(0.02f);
    answerLast(list({person("f"), person("g")}));
    EXPECT_EQ(rowNames(), std::vector<std::string>{"Name r"}) << "a friends list while on the requests";
    EXPECT_EQ(backend->rpcs.at(backend->rpcs.size() - 2).payload, R"({"limit":100,"state":2})");
    answer(backend->rpcs.size() - 2, list({person("r"), person("s")}, 2));
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Name r", "Name s"}));

    tab(FriendsManager::FRIENDS_TAB).click();
    e.runFrame(0.02f);
    // No answer is given after this click, so the two names come from the friends list that
    // arrived while the requests were on screen.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Name f", "Name g"}));
    EXPECT_TRUE(manager->rows[1]->friendsPanel->activeSelf());
}

TEST_F(FriendsManagerTest, TheBadgeShowsWhenRequestsWaitAndEveryShowingStartsOnTheFriendsTab) {
    for (bool waiting : {true, false}) {
        SCOPED_TRACE(waiting);
        network->proxyManager.friendsProxy.invitations.clear();
        // One default-built invitation is enough, since the badge asks whether any are held and
        // not who sent them.
        if (waiting) network->proxyManager.friendsProxy.invitations.emplace_back();
        // The second pass begins with the panel still open from the first, and it must be hidden
        // for the button to make a new showing.
        hud->hidePanels();
        e.runFrame(0.02f);
        // Without this the friends tab could still be on from before, and the checks below would
        // pass even if showing the panel reset nothing.
        tab(FriendsManager::REQUESTS_TAB).manuelSwitch(true, manager->selectedTextColor);  // chosen while hidden
        EXPECT_TRUE(press(GameHUD::FRIENDS_BUTTON));
        EXPECT_EQ(at(FriendsManager::NOTIFICATION_ICON).activeSelf(), waiting);
        EXPECT_TRUE(tab(FriendsManager::FRIENDS_TAB).isOn);
        EXPECT_FALSE(tab(FriendsManager::REQUESTS_TAB).isOn);
        EXPECT_FALSE(inviteShown());
    }
    EXPECT_TRUE(pressAt(QuorvexUtilities::Friends::FriendsPanel::CLOSE_BUTTON));
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FriendsManagerTest, ChosenFriendsAreInvitedOnceToTheTableAndTheChoiceEmpties) {
    sitAtTable(4521);
    openWith({person("a"), person("b"), person("c")});
    choose(0, true);
    // Switching a friend on and off again must leave the choice empty, which hides the invite
    // button.
    choose(0, false);
    EXPECT_FALSE(inviteShown());
    choose(0, true);
    choose(2, true);
    EXPECT_TRUE(inviteShown());
    // Friend a was switched on twice but is listed once, and b, never touched, is absent.
    EXPECT_EQ(manager->invitedFriends, (std::vector<std::string>{"a", "c"}));

    EXPECT_TRUE(pressAt(FriendsManager::INVITE_BUTTON));
    // The payload's lobby_id carries the table's code as text, "4521", not the announced lobby_id,
    // "lobby-1". One invitation goes out for each chosen friend, in the order they were chosen.
    EXPECT_EQ(rpcPayloads("invite_player"),
              (std::vector<std::string>{R"({"lobby_id":"4521","player_id":"a"})", R"({"lobby_id":"4521","player_id":"c"})"}));
    EXPECT_TRUE(manager->invitedFriends.empty());
    // The event counts presses and not friends: two invitations, one event.
    EXPECT_EQ(events("Private:table:inviteFriend"), 1u);
    // The button keeps its state; a second press invites nobody but is counted again.
    EXPECT_TRUE(pressAt(FriendsManager::INVITE_BUTTON));
    EXPECT_EQ(rpcPayloads("invite_player").size(), 2u);
    EXPECT_EQ(events("Private:table:inviteFriend"), 2u);
}

TEST_F(FriendsManagerTest, WithNoTableInviteOpensAPrivateOneAndInvitesToItsCode) {
    std::vector<std::function<void()>> queued;
    // Holds the work back, so the test can look at the moment between asking for a table and
    // getting one.
    manager->queueAfterNewTable = [&](std::function<void()> work) { queued.push_back(std::move(work)); };
    openWith({person("a")});
    choose(0, true);
    EXPECT_TRUE(pressAt(FriendsManager::INVITE_BUTTON));
    EXPECT_EQ(rpcPayloads("find_room"), std::vector<std::string>{R"({"isPublic":false})"});
    // No code exists yet to invite to, so the invitation has to wait in the queue.
    EXPECT_TRUE(rpcPayloads("invite_player").empty());
    EXPECT_EQ(events("Private:friends:openLobby"), 1u);
    ASSERT_EQ(queued.size(), 1u);

    // The table must be announced before the queued work runs, because the work takes the code
    // from it: 9001 ends up in the invitation.
    sitAtTable(9001);
    queued[0]();
    EXPECT_EQ(rpcPayloads("invite_player"), std::vector<std::string>{R"({"lobby_id":"9001","player_id":"a"})"});
}

TEST_F(FriendsManagerTest, JoiningAFriendAsksForTheFriendsTable) {
    openWith({person("a", true, 77)});
    EXPECT_TRUE(pressInRow(0, FriendRow::JOIN_BUTTON));
    const auto joins = rpcPayloads("join_room");
    ASSERT_EQ(joins.size(), 1u);
    // Looks just for the code within the payload, leaving its other fields open.
    EXPECT_NE(joins[0].find("77"), std::string::npos) << joins[0];
    EXPECT_EQ(events("Private:friends:joinTable"), 1u);
}

TEST_F(FriendsManagerTest, SharingNeedsAKnownTable) {
    openWith({});
    // The button takes the press even without a table; what shows that nothing was shared is the
    // empty clipboard.
    EXPECT_TRUE(pressAt(FriendsManager::SHARE_BUTTON));
    EXPECT_TRUE(system->clipboard.empty());
    sitAtTable(31337);
    EXPECT_TRUE(pressAt(FriendsManager::SHARE_BUTTON));
    EXPECT_EQ(system->clipboard, MyUtilities::shareText("31337", hudtest::SHARE_NOTE));
    EXPECT_TRUE(at(FriendsManager::SHARE_TOAST).activeSelf());
}

// After a Leave, the table left behind is nobody's to join: nothing is shared, and an invitation
// opens a private table of its own.
TEST_F(FriendsManagerTest, AfterLeavingATableInviteAndShareUseNoneOfIt) {
    std::vector<std::function<void()>> queued;
    manager->queueAfterNewTable = [&](std::function<void()> work) { queued.push_back(std::move(work)); };
    sitAtTable(4521);
    // The code 4521 was announced and then left, so it must turn up neither on the clipboard nor
    // in an invitation.
    network->proxyManager.roomProxy.leaveLobby();
    openWith({person("a")});
    EXPECT_TRUE(pressAt(FriendsManager::SHARE_BUTTON));
    EXPECT_TRUE(system->clipboard.empty());
    EXPECT_FALSE(at(FriendsManager::SHARE_TOAST).activeSelf());

    choose(0, true);
    EXPECT_TRUE(pressAt(FriendsManager::INVITE_BUTTON));
    EXPECT_TRUE(rpcPayloads("invite_player").empty());
    EXPECT_EQ(rpcPayloads("find_room"), std::vector<std::string>{R"({"isPublic":false})"});
    ASSERT_EQ(queued.size(), 1u);
    sitAtTable(9001);
    queued[0]();
    // The friend chosen before the table opened is invited to the new code, 9001, and not to 4521.
    EXPECT_EQ(rpcPayloads("invite_player"), std::vector<std::string>{R"({"lobby_id":"9001","player_id":"a"})"});
}

// An empty list says so. The empty friends tab offers a private table whose code is shared once
// it is announced; at a table the share button does that, and the offer is not made.
TEST_F(FriendsManagerTest, AnEmptyListSaysSoAndTheEmptyFriendsTabOffersATableToShare) {
    std::vector<std::function<void()>> queued;
    manager->queueAfterNewTable = [&](std::function<void()> work) { queued.push_back(std::move(work)); };
    // The offer flag is separate from the text because the same empty friends list shows the
    // button away from a table and hides it at one.
    const auto expectEmpty = [this](const char* textId, bool offer) {
        ASSERT_TRUE(at(FriendsManager::EMPTY_STATE).activeSelf());
        EXPECT_EQ(at(FriendsManager::EMPTY_TEXT).require<engine::Text>().text, textId);  // no languages here: the id
        EXPECT_EQ(at(FriendsManager::OPEN_TABLE_BUTTON).activeSelf(), offer);
    };
    openWith({});
    EXPECT_TRUE(manager->rows.empty());
    expectEmpty(FriendsManager::FRIENDS_EMPTY, true);

    tab(FriendsManager::REQUESTS_TAB).click();
    e.runFrame(0.02f);
    // An empty requests list has its own text and makes no offer, even though there is still no
    // table.
    answerLast(list({}, 2));
    expectEmpty(FriendsManager::REQUESTS_EMPTY, false);

    tab(FriendsManager::FRIENDS_TAB).click();
    e.runFrame(0.02f);
    answerLast(list({person("a")}));
    EXPECT_FALSE(at(FriendsManager::EMPTY_STATE).activeSelf()) << "a list with someone in it";
    // Delivers the list straight to the proxy, without a request, to bring the empty state back
    // after a filled one.
    network->proxyManager.friendsProxy.friendsReceived(list({}));
    e.runFrame(0.02f);
    expectEmpty(FriendsManager::FRIENDS_EMPTY, true);

    EXPECT_TRUE(pressAt(FriendsManager::OPEN_TABLE_BUTTON));
    EXPECT_EQ(rpcPayloads("find_room"), std::vector<std::string>{R"({"isPublic":false})"});
    EXPECT_EQ(events("Private:friends:openLobby"), 1u);
    EXPECT_FALSE(at(FriendsManager::OPEN_TABLE_BUTTON).activeSelf()) << "one table at a time";
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_TRUE(system->clipboard.empty()) << "nothing to share before the table comes";
    sitAtTable(9001);
    // Runs the waiting share now that the code is known, so the clipboard gets the text for 9001.
    queued[0]();
    EXPECT_EQ(system->clipboard, MyUtilities::shareText("9001", hudtest::SHARE_NOTE));

    // The same empty list as at the start, but now at table 9001, so the text returns without the
    // offer.
    network->proxyManager.friendsProxy.friendsReceived(list({}));
    e.runFrame(0.02f);
    expectEmpty(FriendsManager::FRIENDS_EMPTY, false);
}

}  // namespace
