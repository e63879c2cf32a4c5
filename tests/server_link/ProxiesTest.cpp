/*
 * Checks the proxies that stand between the game and the network manager, in both directions.
 * Outgoing calls are compared as RPC ids and exact JSON; incoming notifications and RPC answers
 * are fed in as JSON and followed to the events they raise and the state the proxies hold, such as
 * the table, the user and the friend requests. The connection is already up when a test body
 * starts, and RPC indexes count from the first call of the test. Much of the later part is about
 * order: a table needs a join sent before it, and a list of requests is judged by when it was
 * asked for.
 */
#include "LinkFixture.h"

#include <functional>

namespace {

using namespace linktest;
using namespace QuorvexUtilities::ServerLink;

class ProxiesTest : public LinkFixture {
protected:
    // The base part has to run first, since connectNow works on the fixture's objects. Connecting
    // sends no RPC, so a test's first call has index 0.
    void SetUp() override {
        LinkFixture::SetUp();
        connectNow();
    }
    // Returns a reference, so that subscriptions and calls reach the manager's own proxies, the
    // ones notifications are routed to, and not a copy.
    ProxyManager& proxies() { return network->proxyManager; }
};

// Payloads are compared as text, so the order of the fields and the presence of fields at their
// default value are part of what is checked, not just the meaning of the JSON.
TEST_F(ProxiesTest, SendOperationsSendExactlyTheseRpcs) {
    struct Case {
        const char* what;
        std::function<void(ProxyManager&)> send;
        const char* id;
        const char* payload;
    };
    // Values that do not apply are sent, not left out: withdraw and all-in carry a bet of 0, a
    // report without a reason carries an empty one. inviteFriend takes the friend first although
    // its payload names the lobby first, so swapped arguments would show here.
    const Case cases[] = {
        {"sendReady", [](ProxyManager& p) { p.gameProxy.sendReady(); }, "ready", "{}"},
        {"sendBet", [](ProxyManager& p) { p.gameProxy.sendBet(500); }, "bet", R"({"action":"bet","bet":500})"},
        {"sendWithdraw", [](ProxyManager& p) { p.gameProxy.sendWithdraw(); }, "bet", R"({"action":"withdraw","bet":0})"},
        {"sendAllIn", [](ProxyManager& p) { p.gameProxy.sendAllIn(); }, "bet", R"({"action":"allin","bet":0})"},
        {"sendChallenge", [](ProxyManager& p) { p.gameProxy.sendChallenge(); }, "challenge", "{}"},
        {"sendOffer", [](ProxyManager& p) { p.gameProxy.sendOffer(200); }, "offer", R"({"offer":200})"},
        {"respondToOffer", [](ProxyManager& p) { p.gameProxy.respondToOffer(false); }, "answer", R"({"accept":false})"},
        {"makeCounterOffer", [](ProxyManager& p) { p.gameProxy.makeCounterOffer(0); }, "answer", R"({"counter_offer":0})"},
        {"findRoom", [](ProxyManager& p) { p.roomProxy.findRoom(false); }, "find_room", R"({"isPublic":false})"},
        {"joinWithCode", [](ProxyManager& p) { p.roomProxy.joinWithCode("123456"); }, "join_room", R"({"code":"123456"})"},
        {"report", [](ProxyManager& p) { p.roomProxy.report("p2"); }, "report", R"({"id":"p2","reason":""})"},
        {"leaveLobby", [](ProxyManager& p) { p.roomProxy.leaveLobby(); }, "left_table", "{}"},
        {"setChatMode", [](ProxyManager& p) { p.roomProxy.setChatMode(true); }, "set_chat_mode", R"({"mode":true})"},
        {"addBot", [](ProxyManager& p) { p.roomProxy.addBot(); }, "add_bots", R"({"count":1})"},
        {"requestUserProfile", [](ProxyManager& p) { p.userProxy.requestUserProfile(); }, "user_profile", "{}"},
        {"updateUser", [](ProxyManager& p) { p.userProxy.updateUser("", "", "Female", "", ""); }, "update_user_infos",
         R"({"display_name":"","avatar_url":"","gender":"Female","country_code":"","notification_player_id":""})"},
        {"handleLogin", [](ProxyManager& p) { p.userProxy.handleLogin("facebook", "", "fb-token"); }, "handle_login",
         R"({"platform":"facebook","token":"fb-token","custom_id":""})"},
        {"answerInvite", [](ProxyManager& p) { p.userProxy.answerInvite("845", "inviter", false); }, "answer_invite",
         R"({"lobby_id":"845","sender_id":"inviter","resolution":false})"},
        {"claimCountdown", [](ProxyManager& p) { p.userProxy.claimCountdown(); }, "claim_countdown", "{}"},
        {"requestLuckyWheel", [](ProxyManager& p) { p.userProxy.requestLuckyWheel(); }, "luckywheel", "{}"},
        {"claimLuckyWheel", [](ProxyManager& p) { p.userProxy.claimLuckyWheel(); }, "claim_luckywheel", "{}"},
        {"requestFriends", [](ProxyManager& p) { p.friendsProxy.requestFriends(); }, "list_friends",
         R"({"limit":100,"state":0})"},
        {"requestPendingInvitations", [](ProxyManager& p) { p.friendsProxy.requestPendingInvitations(); },
         "list_friends", R"({"limit":100,"state":2})"},
        {"inviteFriend", [](ProxyManager& p) { p.friendsProxy.inviteFriend("friend-1", "845"); }, "invite_player",
         R"({"lobby_id":"845","player_id":"friend-1"})"},
    };
    for (const auto& c : cases) {
        // All rows share one connection. Clearing the record makes the row's own call number 0 and
        // lets the size check catch an operation that sends twice or not at all.
        backend->rpcs.clear();
        c.send(proxies());
        ASSERT_EQ(backend->rpcs.size(), 1u) << c.what;
        EXPECT_EQ(backend->rpcs[0].id, c.id) << c.what;
        EXPECT_EQ(backend->rpcs[0].payload, c.payload) << c.what;
    }
}

// Both notifications have the same body. The turn event passes the offer and drops the challenge
// flag, the challenge event does the reverse.
TEST_F(ProxiesTest, TurnAndChallengeShareTheirRecordButPassDifferentFields) {
    std::vector<std::string> heard;
    auto& game = proxies().gameProxy;
    game.onPlayerTurnReceived.subscribe(&heard, [&](const std::string& p, const std::string& a, int offer) {
        heard.push_back("turn " + p + " " + a + " " + std::to_string(offer));
    });
    game.onMasterChallengeReceived.subscribe(&heard, [&](const std::string& p, const std::string& a, bool ch) {
        heard.push_back("challenge " + p + " " + a + " " + (ch ? "true" : "false"));
    });
    const std::string body = R"({"player_id":"P","action_preset":"bet","challenge":true,"offer":50})";
    notify("player-turn", body);
    notify("master-challenge", body);
    // Without an offer in the body the turn event still fires, with 0 in its place.
    notify("player-turn", R"({"player_id":"P","action_preset":"bet"})");
    EXPECT_EQ(heard, (std::vector<std::string>{"turn P bet 50", "challenge P bet true", "turn P bet 0"}));
}

TEST_F(ProxiesTest, GameEventsCarryTheirFields) {
    auto& game = proxies().gameProxy;
    std::vector<std::string> heard;
    game.onGotHandReceived.subscribe(&heard, [&](const HandResponse& h) { heard.push_back("hand " + std::to_string(h.hand.size())); });
    game.onRoundStartReceived.subscribe(&heard, [&](const std::string& d) { heard.push_back("dealer " + d); });
    game.onSlaveReceived.subscribe(&heard, [&](const std::string& s) { heard.push_back("slave " + s); });
    // Multiplying by ten before the cut to an integer keeps the half visible: 1500.5 becomes
    // 15005, where a balance rounded on the way would give 15000 or 15010.
    game.onBalanceChangeReceived.subscribe(&heard, [&](const std::string& id, float b) {
        heard.push_back("balance " + id + " " + std::to_string(static_cast<int>(b * 10)));
    });
    game.onPlayerBetActionReceived.subscribe(&heard, [&](const std::string& id, const std::string& a, float bal, float bet) {
        heard.push_back("action " + id + " " + a + " " + std::to_string(static_cast<int>(bal)) + " " +
                        std::to_string(static_cast<int>(bet)));
    });
    game.onOfferAnswerMasterReceived.subscribe(&heard, [&](const std::string& id, const std::string& d, int offer) {
        heard.push_back("offer-answer " + id + " " + d + " " + std::to_string(offer));
    });
    game.onCounterOfferAnswerReceived.subscribe(&heard, [&](const std::string& id, const std::string& d) {
        heard.push_back("counter-answer " + id + " " + d);
    });
    // at(1) is the second player, B, and throws if fewer than two came through, so the test fails
    // instead of reading past the end.
    game.onCardShowupReceived.subscribe(&heard, [&](const CardShowupResponse& r) {
        heard.push_back("showup " + std::to_string(r.players.size()) + " " + (r.players.at(1).winner ? "w" : "-"));
    });
    // An empty hand is still a hand: the event must fire with no cards in it.
    notify("got-hand", R"({"hand":[]})");
    notify("got-hand", R"({"hand":[{"Type":"Ace","Suit":"Hearts","strength":0},{"Type":"Nine","Suit":"Clubs","strength":0}]})");
    notify("round-started", R"({"dealer_id":"D"})");
    notify("change-slave", R"({"id":"S"})");
    notify("change-balance", R"({"id":"A","balance":1500.5})");
    notify("player-bet-action", R"({"id":"A","action":"withdraw","balance":49500,"bet":500})");
    // The balance in this body and the next is not passed on by the events. The offer of 300
    // reaches the first event, while the counter-offer event has only the player and the decision.
    notify("offer-answer", R"({"player_id":"S","decision":"accepted","balance":100,"offer":300})");
    notify("counter-offer-answer", R"({"player_id":"S","decision":"declined","balance":100,"offer":300})");
    // B has no hand field at all and A has an empty one; both must be read, and neither may cost
    // the other its place.
    notify("cards-showup", R"({"players":[{"id":"A","winner":false,"hand":[]},{"id":"B","winner":true}]})");
    EXPECT_EQ(heard, (std::vector<std::string>{"hand 0", "hand 2", "dealer D", "slave S", "balance A 15005",
                                               "action A withdraw 49500 500", "offer-answer S accepted 300",
                                               "counter-answer S declined", "showup 2 w"}));
}

// Raising an event that nobody listens to must be harmless, since screens may subscribe later than
// the first notification arrives.
TEST_F(ProxiesTest, NotificationsWithoutSubscribersChangeNothing) {
    notify("master", R"({"id":"x"})");
    notify("got-hand", R"({"hand":[]})");
    EXPECT_TRUE(lines(engine::LogType::Exception).empty());
}

// player("a") gives {"id":"a","name":"n-a","balance":100}. It has no seat, and tables made of such
// players are accepted. The id is put in as it is, so it must not contain quotes.
std::string player(const std::string& id) { return R"({"id":")" + id + R"(","name":"n-)" + id + R"(","balance":100})"; }

// Keeps order and repeats, so comparing the result also shows where a player was added and which
// of two equal ids was removed.
std::vector<std::string> ids(const std::vector<RoomPlayer>& players) {
    std::vector<std::string> out;
    for (const auto& p : players) out.push_back(p.id);
    return out;
}

TEST_F(ProxiesTest, RoomPlayersAreTheTablesListSoJoinsAndDeparturesChangeBoth) {
    auto& room = proxies().roomProxy;
    std::vector<std::string> left;
    room.onPlayerLeftReceived.subscribe(&left, [&](const RoomPlayer& p) { left.push_back(p.id); });

    // A player may be announced before the table is. He is held in the list, but no table is made
    // up for him.
    notify("player-join-lobby", R"({"player":)" + player("early") + "}");  // before any table
    EXPECT_EQ(ids(room.players()), (std::vector<std::string>{"early"}));
    EXPECT_FALSE(room.tableInfo.has_value());

    // The join comes first because a table that nobody asked for is ignored. The table then
    // replaces the list, which is why "early" is gone below.
    room.joinWithCode("845");
    notify("lobby-players", R"({"list_players":[)" + player("a") + "," + player("b") + R"(],"lobby_code":845})");
    notify("player-join-lobby", R"({"player":)" + player("c") + "}");
    // The same three players are read through players() and through tableInfo. Were these two
    // separate lists, the join of c could show in one and be missing from the other.
    EXPECT_EQ(ids(room.players()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ids(room.tableInfo->list_players), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(room.tableInfo->lobby_code, 845);

    notify("player-left-lobby", R"({"id":"b"})");
    EXPECT_EQ(ids(room.players()), (std::vector<std::string>{"a", "c"}));
    // An id that is not at the table changes nothing and raises no event, so the list of
    // departures holds b alone.
    notify("player-left-lobby", R"({"id":"nobody"})");
    EXPECT_EQ(ids(room.players()), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(left, (std::vector<std::string>{"b"}));
}

TEST_F(ProxiesTest, TheTableLeftIsForgottenAndRememberedAsLeftUntilTheNextOne) {
    auto& room = proxies().roomProxy;
    room.leaveLobby();  // at no table: nothing to forget
    EXPECT_FALSE(room.leftTable().has_value());
    struct Case {
        const char* what;
        std::function<void(RoomProxy&)> leave;
    };
    // The two ways of leaving must have the same effect on what the proxy holds, so the same steps
    // are run for both.
    const Case cases[] = {
        {"the player leaves", [](RoomProxy& r) { r.leaveLobby(); }},
        {"the backend has no seat for the player", [](RoomProxy& r) { r.forgetTable(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        room.joinWithCode("845");
        notify("lobby-players", R"({"list_players":[)" + player("a") + "," + player("me") + R"(],"lobby_code":845})");
        EXPECT_FALSE(room.leftTable().has_value());
        c.leave(room);
        EXPECT_FALSE(room.tableInfo.has_value()) << "no invitation or share goes to a table left behind";
        EXPECT_TRUE(room.players().empty());
        EXPECT_EQ(room.leftTable(), 845);
        // A join announced late must not bring the table back to life. The table taken further
        // down replaces the list, so this player does not appear in it either.
        notify("player-join-lobby", R"({"player":)" + player("late") + "}");  // sent before the backend took the leave
        EXPECT_FALSE(room.tableInfo.has_value());
        room.findRoom(true);
        // Taking a new table clears the memory of the one left: leftTable answers only between two
        // tables.
        notify("lobby-players", R"({"list_players":[)" + player("me") + R"(],"lobby_code":846})");
        EXPECT_FALSE(room.leftTable().has_value());
        EXPECT_EQ(ids(room.players()), (std::vector<std::string>{"me"}));
        // Leaves table 846 so that the next case starts without one. leftTable is set again by
        // this, and the table taken at the start of that case clears it.
        room.leaveLobby();
    }
}

TEST_F(ProxiesTest, ADepartureRemovesOnlyTheFirstPlayerWithThatId) {
    auto& room = proxies().roomProxy;
    room.findRoom(true);
    // The id x is listed twice. One departure takes away one entry, so {a, x, x} becomes {a, x}
    // and not {a}.
    notify("lobby-players",
           R"({"list_players":[)" + player("a") + "," + player("x") + "," + player("x") + R"(],"lobby_code":845})");
    notify("player-left-lobby", R"({"id":"x"})");
    EXPECT_EQ(ids(room.players()), (std::vector<std::string>{"a", "x"}));
}

// A hostile or broken server cannot move the player to a table: only a join sent brings one in,
// once, and a code or a seat that no table has is refused.
TEST_F(ProxiesTest, ATableIsTakenOnlyWhenAJoinAskedForItAndItsCodeAndSeatsAreATables) {
    auto& room = proxies().roomProxy;
    auto& users = proxies().userProxy;
    int raised = 0;
    room.onTableInfoReceived.subscribe(&raised, [&](const TableInfo&) { ++raised; });
    // Two players, a on seat 0 and b on the seat given, so a row can spoil the code or one seat
    // and leave the rest valid.
    const auto table = [](int code, int seat = 2) {
        return R"({"list_players":[{"id":"a","seat":0},{"id":"b","seat":)" + std::to_string(seat) +
               R"(}],"lobby_code":)" + std::to_string(code) + "}";
    };
    // Worked out when called, not once at the start: earlier cases have already sent RPCs, and a
    // row needs the index of the call it has just made.
    const auto last = [&] { return backend->rpcs.size() - 1; };
    struct Case {
        const char* what;
        std::function<void()> ask;
        std::vector<std::string> tables;
        // How many of the announced tables must be accepted. It also picks the table expected at
        // the end, tables[taken - 1], so in a row the accepted tables have to come before the
        // ignored ones.
        int taken;
    };
    // One join sent permits one table, so two joins permit two. An answer to the join leaves the
    // permission standing, because the table may follow it; a refusal or a leave withdraws it, and
    // declining an invitation never gives one. Codes -1 and 0 are refused, as are seats -1 and 6,
    // while seat 5 is accepted.
    const Case cases[] = {
        {"no join", [] {}, {table(111111)}, 0},
        {"a public table", [&] { room.findRoom(true); }, {table(111112)}, 1},
        {"a private table", [&] { room.findRoom(false); }, {table(111113)}, 1},
        {"a code", [&] { room.joinWithCode("111114"); }, {table(111114)}, 1},
        {"a code, answered before its table", [&] { room.joinWithCode("111115"); answer(last(), "{}"); }, {table(111115)}, 1},
        {"an invitation accepted", [&] { users.answerInvite("111116", "x", true); }, {table(111116)}, 1},
        {"an invitation declined", [&] { users.answerInvite("111117", "x", false); }, {table(111117)}, 0},
        {"a refused code", [&] { room.joinWithCode("9"); refuse(last(), 404, 5, "no table"); }, {table(9)}, 0},
        {"a refused invitation", [&] { users.answerInvite("8", "x", true); refuse(last(), 404, 5, "gone"); }, {table(8)}, 0},
        {"one join, two tables", [&] { room.findRoom(true); }, {table(111118), table(111119)}, 1},
        {"two joins, two tables", [&] { room.findRoom(true); room.joinWithCode("111121"); }, {table(111120), table(111121)}, 2},
        {"a join answered and then left", [&] { room.findRoom(true); answer(last(), "{}"); room.leaveLobby(); }, {table(111122)}, 0},
        {"code -1", [&] { room.findRoom(true); }, {table(-1)}, 0},
        {"code 0", [&] { room.findRoom(true); }, {table(0)}, 0},
        {"seat -1", [&] { room.findRoom(true); }, {table(111123, -1)}, 0},
        {"seat 6", [&] { room.findRoom(true); }, {table(111124, 6)}, 0},
        {"seat 5", [&] { room.findRoom(true); }, {table(111125, 5)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        room.leaveLobby();  // nothing awaited from the case before
        e.runFrame(0.02f);
        const auto before = room.tableInfo;
        raised = 0;
        c.ask();
        for (const auto& announced : c.tables) notify("lobby-players", announced);
        EXPECT_EQ(raised, c.taken);
        // The expected table is parsed from the announced text, so all its fields are compared.
        // For two joins and two tables it is the second, 111121.
        if (c.taken == 0) EXPECT_EQ(room.tableInfo, before) << "the table held is kept";
        else EXPECT_TRUE(room.tableInfo == RoomProxy::parseRoomInfo(c.tables[c.taken - 1])) << "the last table taken";
    }
    // The levels differ: a table that nobody asked for is a Warning, one whose code or seat is out
    // of range an Error. The messages name the code, player and seat at fault.
    EXPECT_TRUE(logged(engine::LogType::Warning, "RoomProxy: table 111111 came with no join asked for; it is ignored"));
    EXPECT_TRUE(logged(engine::LogType::Error, "RoomProxy: the table announced is refused: its code -1 is not a table's"));
    EXPECT_TRUE(logged(engine::LogType::Error,
                       "RoomProxy: the table announced is refused: player b is on seat 6, not one of the table's"));
}

// A bad seat in a table refuses the whole table, but here the table is already held, so only the
// joining player is turned away and the others stay.
TEST_F(ProxiesTest, APlayerWhoJoinsOnASeatOutOfRangeIsIgnored) {
    auto& room = proxies().roomProxy;
    room.findRoom(true);
    notify("lobby-players", R"({"list_players":[{"id":"a","seat":0}],"lobby_code":845})");
    int joined = 0;
    room.onPlayerJoinedReceived.subscribe(&joined, [&](const RoomPlayer&) { ++joined; });
    // Values just below and just above the range, and one far beyond it, 1073741824. Seat 5 on the
    // next line is the last valid one and must be accepted.
    for (int seat : {-1, 6, 1 << 30}) notify("player-join-lobby", R"({"player":{"id":"z","seat":)" + std::to_string(seat) + "}}");
    notify("player-join-lobby", R"({"player":{"id":"y","seat":5}})");
    EXPECT_EQ(ids(room.players()), (std::vector<std::string>{"a", "y"}));
    EXPECT_EQ(joined, 1);
    EXPECT_TRUE(logged(engine::LogType::Error, "RoomProxy: player z joined on seat -1, not one of the table's; it is ignored"));
}

TEST_F(ProxiesTest, ChatModeChangeIsPassedOn) {
    bool value = false;
    std::string who;
    // The address of who serves as the subscriber's identity, and the variable also receives the
    // player's id.
    proxies().roomProxy.onChatModeChangeReceived.subscribe(&who, [&](const ChatModeResponse& r) {
        who = r.player_id;
        value = r.value;
    });
    notify("change-chat-mode", R"({"player_id":"p","value":true})");
    EXPECT_EQ(who, "p");
    EXPECT_TRUE(value);
}

TEST_F(ProxiesTest, JoinWithCodePassesTheCallersCallbacksThrough) {
    int ok = 0, failed = 0;
    proxies().roomProxy.joinWithCode("1", [&](const std::string&) { ++ok; }, [&] { ++failed; });
    proxies().roomProxy.joinWithCode("2", [&](const std::string&) { ++ok; }, [&] { ++failed; });
    // An empty answer still counts as success: joinWithCode hands the text on as it is. The second
    // call is refused, and each call must reach its own callbacks.
    answer(0, "");
    refuse(1, 404, 5, "no table");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(failed, 1);
}

// Four requests end in four ways: a full profile, a sparse one, broken JSON and a refusal. Only
// the first two may change the user and raise the event.
TEST_F(ProxiesTest, ProfileAnswersReplaceTheUserWholeAndFailuresKeepIt) {
    auto& users = proxies().userProxy;
    int received = 0;
    users.onUserReceived.subscribe(&received, [&](const User&) { ++received; });
    users.requestUserProfile();
    answer(0, R"({"id":"u1","Balance":50000,"DisplayName":"Guest12345","Invites":[]})");
    ASSERT_TRUE(users.user.has_value());
    EXPECT_EQ(users.user->DisplayName, "Guest12345");
    users.requestUserProfile();
    answer(1, R"({"id":"u1","Balance":1})");
    // The second answer has no DisplayName, so the name from the first must be gone. Merging would
    // leave Guest12345 beside the new balance.
    EXPECT_EQ(users.user->DisplayName, "");  // replaced, not merged
    users.requestUserProfile();
    // Breaks off after the colon, so it cannot be parsed. The balance of 1 from the answer before
    // must survive.
    answer(2, R"({"id":)");
    EXPECT_FLOAT_EQ(users.user->Balance, 1);
    users.requestUserProfile();
    refuse(3, 500, 13, "internal");
    EXPECT_EQ(received, 2);
    EXPECT_TRUE(logged(engine::LogType::Log, R"({"id":"u1","Balance":1})"));  // raw content is logged
}

TEST_F(ProxiesTest, HandleLoginReconnectsFirstWhenAskedToReauthenticate) {
    auto& users = proxies().userProxy;
    std::vector<int> clientsAtEvent;
    // Noting the number of clients at the moment of the event shows the order: 2 on the second
    // login means that the new client was already made when the subscribers were told.
    users.onHandleLoginReceived.subscribe(&clientsAtEvent, [&] { clientsAtEvent.push_back(backend->clientsMade); });
    users.handleLogin("google", "google123", "");
    answer(0, R"({"reauthenticate":false})");
    users.handleLogin("google", "google123", "");
    answer(1, R"({"reauthenticate":true})");
    EXPECT_EQ(clientsAtEvent, (std::vector<int>{1, 2}));
}

TEST_F(ProxiesTest, ClaimCountdownCallsBackWhateverTheAnswer) {
    int called = 0;
    proxies().userProxy.claimCountdown([&] { ++called; });
    // An empty text is not valid JSON, yet the callback runs, so it must not depend on reading the
    // answer.
    answer(0, "");
    EXPECT_EQ(called, 1);
}

// Wheel results come back as answers to RPCs, invitations and timed rewards as notifications, and
// all four end as events on the user proxy.
TEST_F(ProxiesTest, WheelAnswersAndUserNotifications) {
    auto& users = proxies().userProxy;
    std::vector<std::string> heard;
    users.onWheelRewardsReceived.subscribe(&heard, [&](const WheelRewardResponse& r) {
        heard.push_back("wheel " + std::to_string(r.rewards.size()));
    });
    users.onClaimWheelReceived.subscribe(&heard, [&](const WheelClaimResponse& r) {
        heard.push_back("won " + std::to_string(r.win.reward) + "+" + std::to_string(r.friends_bonus));
    });
    users.onInvitationReceived.subscribe(&heard, [&](const Invite& i) {
        heard.push_back("invite " + i.From + " " + std::to_string(i.LobbyInfo.lobby_code));
    });
    users.onTimedRewardReceived.subscribe(&heard, [&](const RewardData& r) {
        heard.push_back("reward " + std::to_string(r.state) + " " + std::to_string(r.rest));
    });
    users.requestLuckyWheel();
    answer(0, R"({"rewards":[{"key":1,"reward":100},{"key":2,"reward":500}]})");
    users.claimLuckyWheel();
    // The prize and the friends' bonus stay apart: the event delivers 500 and 300, and adding them
    // up is left to the subscriber.
    answer(1, R"({"win":{"key":2,"reward":500},"friends_bonus":300})");
    notify("lobby-invite", R"({"invite":{"From":"f","LobbyInfo":{"lobby_code":845}}})");
    notify("countdown-finish", R"({"state":2,"rest":0,"reward":1000,"status":1})");
    EXPECT_EQ(heard, (std::vector<std::string>{"wheel 2", "won 500+300", "invite f 845", "reward 2 0"}));
}

// friendJson("a") gives {"_id":"a","display_name":"F a"}. As with player, the id is not escaped.
std::string friendJson(const std::string& id) { return R"({"_id":")" + id + R"(","display_name":"F )" + id + R"("})"; }

TEST_F(ProxiesTest, FriendListsAreReplacedAndARepeatedRequestIsHeldOnce) {
    auto& f = proxies().friendsProxy;
    f.requestFriends();
    answer(0, R"({"friends":[)" + friendJson("a") + "," + friendJson("b") + R"(],"next":false,"state":0})");
    ASSERT_EQ(f.friends.size(), 2u);
    f.requestFriends();
    // An empty list is a valid answer and must clear the two friends held, not be taken for a
    // missing one.
    answer(1, R"({"friends":[]})");
    EXPECT_TRUE(f.friends.empty());

    notify("add_friend_request", R"({"friend":)" + friendJson("p") + "}");
    notify("add_friend_request", R"({"friend":)" + friendJson("q") + "}");
    // The same id comes again with a new name. The entry is updated where it stands, so p stays
    // before q and the count stays at 2.
    notify("add_friend_request", R"({"friend":{"_id":"p","display_name":"P renamed"}})");
    ASSERT_EQ(f.invitations.size(), 2u);
    EXPECT_EQ(f.invitations[0]._id, "p");
    EXPECT_EQ(f.invitations[0].display_name, "P renamed") << "what came last";
    EXPECT_EQ(f.invitations[1]._id, "q");
    EXPECT_TRUE(logged(engine::LogType::Log, "p"));
}

TEST_F(ProxiesTest, DecliningARequestRemovesItAtOnceAndALaterListReplacesAll) {
    auto& f = proxies().friendsProxy;
    f.requestPendingInvitations();
    answer(0, R"({"friends":[)" + friendJson("p") + "," + friendJson("q") + "]}");
    // The request goes from the list before the backend has answered, so the player sees the
    // effect at once.
    f.removeFriend("p");
    ASSERT_EQ(f.invitations.size(), 1u);
    EXPECT_EQ(f.invitations[0]._id, "q");
    EXPECT_EQ(backend->friendCalls.back().kind, "delete");
    // The failed delete does not put the request back by itself. It does end the wait for an
    // answer, so the list asked for afterwards may show p again.
    backend->friendCalls.back().result.fail(std::make_exception_ptr(ApiError(500, 13, "down")));
    e.runFrame(0.02f);
    EXPECT_EQ(f.invitations.size(), 1u);  // removed even though the backend failed
    f.requestPendingInvitations();
    answer(1, R"({"friends":[)" + friendJson("p") + "]}");
    ASSERT_EQ(f.invitations.size(), 1u);
    EXPECT_EQ(f.invitations[0]._id, "p");
}

// A list asked for before a request came, or before the player answered one, is answered after:
// it must neither drop the new request nor bring the answered one back.
TEST_F(ProxiesTest, AListAskedForBeforeARequestCameOrWasAnsweredKeepsWhatHappenedSince) {
    // The list is asked for first and answered last, and in between n arrives and p is accepted.
    // Of its entries p and q, p is dropped as already answered; n, which it could not know of, is
    // added after q.
    auto& f = proxies().friendsProxy;
    f.requestPendingInvitations();
    notify("add_friend_request", R"({"friend":)" + friendJson("n") + "}");
    f.addFriend("p");  // accepts the request of p
    answer(0, R"({"friends":[)" + friendJson("p") + "," + friendJson("q") + "]}");
    ASSERT_EQ(f.invitations.size(), 2u);
    EXPECT_EQ(f.invitations[0]._id, "q");
    EXPECT_EQ(f.invitations[1]._id, "n");

    f.requestPendingInvitations();  // asked after both: it is the truth
    // This list lacks n, and n goes: keeping an entry that the list does not name applies only if
    // it came after the list was asked for.
    answer(1, R"({"friends":[)" + friendJson("q") + "]}");
    ASSERT_EQ(f.invitations.size(), 1u);
    EXPECT_EQ(f.invitations[0]._id, "q");
}

// The answer and a list asked for after it travel on different connections: the backend may serve
// the list first, with the request still in it.
TEST_F(ProxiesTest, AListServedBeforeTheBackendTookAnAnswerDoesNotBringTheRequestBack) {
    auto& f = proxies().friendsProxy;
    f.requestPendingInvitations();
    answer(0, R"({"friends":[)" + friendJson("p") + "]}");
    ASSERT_EQ(f.invitations.size(), 1u);
    // The accept is sent but not settled, and until it is, p must be left out of lists even if
    // they were asked for afterwards.
    f.addFriend("p");
    f.requestPendingInvitations();
    answer(1, R"({"friends":[)" + friendJson("p") + "]}");
    EXPECT_TRUE(f.invitations.empty()) << "the accept is not in this list yet";

    // Completes the pending accept. From here on the backend is taken at its word, so a list asked
    // for now may bring p back.
    settleFriendCall(nullptr);
    f.requestPendingInvitations();  // served after the accept: it is the truth
    answer(2, R"({"friends":[)" + friendJson("p") + "]}");
    ASSERT_EQ(f.invitations.size(), 1u) << "the backend still has it, so it is back";
}

// Adding a friend is recorded among the client's friend calls, not as an RPC like inviteFriend,
// and the single id is passed as a list of one.
TEST_F(ProxiesTest, AddFriendGoesThroughTheClientsFriendOperation) {
    proxies().friendsProxy.addFriend("x");
    ASSERT_EQ(backend->friendCalls.size(), 1u);
    EXPECT_EQ(backend->friendCalls[0].kind, "add");
    EXPECT_EQ(backend->friendCalls[0].ids, (std::vector<std::string>{"x"}));
}

}  // namespace
