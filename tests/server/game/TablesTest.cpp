// The registry of tables: finding, opening, joining by code, two tables at once, bots, closing,
// and the rule for lost connections.
#include "TablesFixture.h"

#include <functional>
#include <set>

namespace gametest {
namespace {

// Six seats make a full table. a, b and d with three bots come to 6, so c must open another, and
// with p's private table that makes the three counted at the end.
TEST(Tables, FindRoomFillsTheFullestPublicTableAndOpensOneWhenNoneHasRoom) {
    TablesFixture f;
    const Outcome first = f.tables.findRoom(f.now, f.player("a"), true);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(subjects(first, "a"), std::vector<std::string>{"lobby-players"});
    const Outcome second = f.tables.findRoom(f.now, f.player("b"), true);
    EXPECT_EQ(f.codeOf("b"), f.codeOf("a"));
    EXPECT_EQ(subjects(second, "a"), std::vector<std::string>{"player-join-lobby"});
    // A private table is never found by a public search.
    f.tables.findRoom(f.now, f.player("p"), false);
    EXPECT_NE(f.codeOf("p"), f.codeOf("a"));
    EXPECT_EQ(f.tables.tableOf("p")->ownerId(), "p");
    EXPECT_FALSE(f.tables.tableOf("p")->isPublic());
    f.tables.findRoom(f.now, f.player("d"), true);
    ASSERT_TRUE(f.tables.addBots(f.now, "a", 3).ok());
    EXPECT_EQ(f.tables.tableOf("a")->seatedCount(), 6);
    f.tables.findRoom(f.now, f.player("c"), true);
    EXPECT_NE(f.codeOf("c"), f.codeOf("a")) << "a full table is passed over";
    // c and four bots make 5, which leaves exactly one seat for e. The order matters: c's table
    // has to exist before b and d free their seats, or c would have been seated with a.
    ASSERT_TRUE(f.tables.addBots(f.now, "c", 4).ok());
    // Now the first table holds 4 and the second 5: the newcomer goes to the fuller, later one.
    f.tables.leaveTable(f.now, "b");
    f.tables.leaveTable(f.now, "d");
    f.tables.findRoom(f.now, f.player("e"), true);
    EXPECT_EQ(f.codeOf("e"), f.codeOf("c"));
    EXPECT_EQ(f.tables.tableCount(), 3u);
    // Asking again while seated at a public table keeps the seat.
    const int seat = f.codeOf("e");
    // e took the last seat, so its table is full at 6. A search that ignored the seat e already
    // holds would pass that table over and move e to a's, which has two seats free. human() is
    // used because player() would open e's account a second time.
    ASSERT_TRUE(f.tables.findRoom(f.now, human("e"), true).ok());
    EXPECT_EQ(f.codeOf("e"), seat);
}

TEST(Tables, LobbyCodesAreSixDigitsAndUniqueAmongOpenTables) {
    TablesFixture f;
    std::set<int> codes;
    // Each private search opens its own table, and all forty stay open together. The set drops
    // duplicates, so a single repeated code would leave its size below 40.
    for (int i = 0; i < 40; ++i) {
        const std::string id = "p" + std::to_string(i);
        ASSERT_TRUE(f.tables.findRoom(f.now, f.player(id), false).ok());
        const int code = f.codeOf(id);
        EXPECT_GE(code, 100000);
        EXPECT_LE(code, 999999);
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 40u);
}

TEST(Tables, JoinRoomByCode) {
    TablesFixture f;
    f.tables.findRoom(f.now, f.player("owner"), false);
    const int code = f.codeOf("owner");
    f.tables.findRoom(f.now, f.player("mover"), true);
    const int oldCode = f.codeOf("mover");
    f.tables.findRoom(f.now, f.player("stayer"), true);

    // A well-formed code that no table has, so the refusal is for an unknown table (5) and not for
    // a malformed code (3). Only two tables are open here, so the search ends after two steps at
    // most.
    int unused = 100000;
    while (f.tables.tableByCode(unused) != nullptr) ++unused;
    struct Case {
        std::string code;
        int expected;
    };
    // std::stoi would read "12a" as 12, " 1" as 1 and "-5" as -5, so the code has to be checked as
    // a whole string of digits. The eleven-digit one does not fit a 32-bit int and must be refused
    // like the others, not wrapped or thrown.
    for (const Case& c : std::vector<Case>{
             {"abc", 3}, {"", 3}, {"12a", 3}, {"-5", 3}, {" 1", 3}, {"99999999999", 3}, {std::to_string(unused), 5}}) {
        const Outcome out = f.tables.joinRoom(f.now, human("mover"), c.code);
        EXPECT_EQ(out.code(), c.expected) << c.code;
        EXPECT_EQ(f.codeOf("mover"), oldCode) << "a refused join keeps the seat";
    }
    const Outcome moved = f.tables.joinRoom(f.now, human("mover"), std::to_string(code));
    ASSERT_TRUE(moved.ok());
    // One outcome carries the news for both tables: those left behind hear of the leaving and
    // those at the new table of the joining.
    EXPECT_EQ(subjects(moved, "stayer"), std::vector<std::string>{"player-left-lobby"});
    EXPECT_EQ(subjects(moved, "owner"), std::vector<std::string>{"player-join-lobby"});
    EXPECT_EQ(f.codeOf("mover"), code);
    // A rejoin keeps the seat and tells the others nothing.
    const Outcome again = f.tables.joinRoom(f.now, human("mover"), std::to_string(code));
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(to(again, "owner").empty());
    // The owner and the mover: a rejoin must not seat the same player twice.
    EXPECT_EQ(f.tables.tableOf("mover")->seatedCount(), 2);
}

// The owner and five bots fill all six seats. Room at the target has to be settled before the old
// seat is given up, or a refused join would leave x with no table.
TEST(Tables, AFullTableRefusesAJoinAndTheJoinerStaysWhereItWas) {
    TablesFixture f;
    f.tables.findRoom(f.now, f.player("owner"), false);
    f.tables.addBots(f.now, "owner", 5);
    f.tables.findRoom(f.now, f.player("x"), true);
    const int before = f.codeOf("x");
    const Outcome out = f.tables.joinRoom(f.now, human("x"), std::to_string(f.codeOf("owner")));
    EXPECT_EQ(out.code(), 9);
    EXPECT_EQ(f.codeOf("x"), before);
}

TEST(Tables, AddBotsUpToSixSeats) {
    TablesFixture f;
    f.tables.findRoom(f.now, f.player("a"), false);
    // Asking for no bots is a bad argument (3), while asking without a seat at a table is refused
    // for the state of things (9).
    EXPECT_EQ(f.tables.addBots(f.now, "a", 0).code(), 3);
    EXPECT_EQ(f.tables.addBots(f.now, "nobody", 1).code(), 9);
    // A request for more than fit is cut down, not refused: one seat is taken, so nine asked for
    // become five. Only when no seat is left, as in the last line of this test, does the call
    // fail.
    const Outcome added = f.tables.addBots(f.now, "a", 9);
    ASSERT_TRUE(added.ok());
    // The player at the table hears one message for each bot and nothing more, so the five joins
    // cannot be folded into one.
    EXPECT_EQ(subjects(added, "a").size(), 5u);
    std::set<std::string> ids;
    for (const Json& b : bodies(added, "a", "player-join-lobby")) {
        EXPECT_TRUE(b["player"]["is_bot"].get<bool>());
        EXPECT_TRUE(b["player"]["ready"].get<bool>());
        ids.insert(b["player"]["id"]);
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(f.tables.addBots(f.now, "a", 1).code(), 9);
}

TEST(Tables, ATableWithNoHumanLeftClosesAndItsStakesGoHome) {
    TablesFixture f;
    f.tables.findRoom(f.now, f.player("h"), false);
    f.tables.addBots(f.now, "h", 2);
    const Coins total = f.ledger.totalCoins();
    f.tables.ready(f.now, "h");
    // The bots are ready from the start, so h was the last one waited for and the round begins
    // three seconds later. The game time is moved on in the same expression, so later calls see
    // the new time.
    f.tables.advance(f.now += 3s);
    Table* table = f.tables.tableOf("h");
    ASSERT_TRUE(table->roundInProgress());
    // Let the bots and h bet.
    for (int i = 0; i < 100 && table->currentTurn() && table->currentTurn()->kind == TurnKind::Bet; ++i) {
        // Only h has to be played by hand; the bots take their turns when the tables are advanced
        // at the end of each pass. The limit of 100 passes keeps a stuck turn from hanging the
        // test.
        if (table->currentTurn()->playerId == "h") {
            const auto [least, most] = *table->currentBetRange();
            // The range is empty when the least bet is above the most, and then withdrawing is the
            // only move left to h.
            if (least <= most) {
                ASSERT_TRUE(f.tables.bet(f.now, "h", "bet", least).ok());
            } else {
                ASSERT_TRUE(f.tables.bet(f.now, "h", "withdraw", 0).ok());
            }
        }
        f.tables.advance(f.now += 500ms);
    }
    // The id and the seats are copied now because h's leaving closes the table, after which the
    // pointer must not be used.
    const std::string tableId = table->id();
    const std::vector<std::string> seated = table->seatedIds();
    const Outcome left = f.tables.leaveTable(f.now, "h");
    ASSERT_TRUE(left.ok());
    EXPECT_EQ(f.tables.tableCount(), 0u);
    EXPECT_EQ(f.tables.tableOf("h"), nullptr);
    for (const std::string& id : seated) {
        EXPECT_EQ(f.ledger.stake(tableId, id), 0) << id;
        EXPECT_EQ(f.tables.tableOf(id), nullptr) << "bots leave with the table";
    }
    EXPECT_EQ(f.ledger.totalCoins(), total);
    // A timer left behind by the closed table would still show up here as a deadline.
    EXPECT_FALSE(f.tables.nextDeadline().has_value());
}

// The probe that once made ten million coins in four seconds: open a table, seat five bots,
// leave, again and again.
TEST(TableBots, SeatingThemMakesNoCoins) {
    TablesFixture f;
    // The account is opened once, outside the loop, so the total stays at 10,050,000 and any
    // change in it comes from the bots. Forty cycles seat 200 bots from a pool of 60, so this also
    // fails if bots do not return to the pool when they leave.
    const PlayerInfo a = f.player("a");
    const Coins total = f.ledger.totalCoins();
    for (int cycle = 0; cycle < 40; ++cycle) {
        ASSERT_TRUE(f.tables.findRoom(f.now, a, true).ok());
        ASSERT_TRUE(f.tables.addBots(f.now, "a", 5).ok()) << "cycle " << cycle;
        // The bots' coins are moved, not made: 250,000 leave the house, which keeps 9,750,000.
        // Checking the house as well as the total shows where the coins came from.
        EXPECT_EQ(*f.ledger.balance("house"), kHouseFund - 5 * 50000) << "five bots, each funded by the house";
        for (const std::string& id : f.tables.tableOf("a")->seatedIds())
            if (id != "a") {
                EXPECT_EQ(f.ledger.balance(id), 50000) << id;
            }
        EXPECT_EQ(f.ledger.totalCoins(), total) << "cycle " << cycle;
        // a is the only human, so leaving closes the table, and the next cycle starts with a new
        // one.
        ASSERT_TRUE(f.tables.leaveTable(f.now, "a").ok());
        EXPECT_EQ(f.ledger.balance("house"), kHouseFund) << "the bots gave it all back";
    }
    EXPECT_EQ(f.ledger.totalCoins(), total);
}

TEST(TableBots, ComeFromAFixedPoolAndAnEmptyHouseSeatsNone) {
    struct Case {
        const char* name;
        Coins houseFund;
        int pool;
        int firstTableBots;   // seated at the first table when asking for five
        bool secondTableGetsOne;
        int firstTableKeeps;  // after the second asked for one
    };
    // In the first case the pool is empty after three bots, so b's one is taken from a's table,
    // which keeps 2. In the second the house holds 100,499: two bots cost 100,000, and the
    // remaining 499 cannot fund a third, so b is refused although the pool still has bots.
    const Case cases[] = {
        {"a pool of three, so the first table gives one up", kHouseFund, 3, 3, true, 2},
        {"a house that funds two", 2 * 50000 + 499, 60, 2, false, 2},
        {"plenty", kHouseFund, 60, 5, true, 5},
    };
    for (const Case& c : cases) {
        TablesFixture f(11, c.houseFund, c.pool);
        f.tables.findRoom(f.now, f.player("a"), false);
        f.tables.findRoom(f.now, f.player("b"), false);
        const Coins total = f.ledger.totalCoins();
        const Outcome first = f.tables.addBots(f.now, "a", 5);
        // Getting fewer bots than asked for still counts as success; the call fails only when it
        // can seat none, as b's does in the second case.
        ASSERT_TRUE(first.ok()) << c.name;
        EXPECT_EQ(f.tables.tableOf("a")->seatedCount(), 1 + c.firstTableBots) << c.name;
        const Outcome second = f.tables.addBots(f.now, "b", 1);
        EXPECT_EQ(second.ok(), c.secondTableGetsOne) << c.name;
        if (!c.secondTableGetsOne) {
            EXPECT_EQ(second.code(), 9) << c.name;
        }
        EXPECT_EQ(f.tables.tableOf("b")->seatedCount(), c.secondTableGetsOne ? 2 : 1) << c.name;
        EXPECT_EQ(f.tables.tableOf("a")->seatedCount(), 1 + c.firstTableKeeps) << c.name;
        EXPECT_EQ(f.ledger.totalCoins(), total) << c.name;
    }
}

TEST(TableBots, WhatTheyHoldAfterACrashGoesBackToTheHouse) {
    TablesFixture f;
    ASSERT_TRUE(f.ledger.openAccount("bot-2", 0));
    // The two entries cancel out, so the total is unchanged by the setup. The 73,000 differs from
    // the 50,000 a bot is seated with, which shows that the whole balance goes back and not a
    // fixed sum.
    const LedgerEntry fundedBeforeTheCrash[] = {{"house", -73000, 0}, {"bot-2", 73000, 0}};
    ASSERT_TRUE(f.ledger.move("house", fundedBeforeTheCrash));
    const Coins total = f.ledger.totalCoins();
    EXPECT_EQ(f.tables.returnBotCoins(), 73000);
    EXPECT_EQ(f.ledger.balance("bot-2"), 0);
    EXPECT_EQ(f.ledger.balance("house"), kHouseFund);
    EXPECT_EQ(f.ledger.totalCoins(), total);
    // A second run finds nothing to return, so repeating the call does no harm to the balances.
    EXPECT_EQ(f.tables.returnBotCoins(), 0);
}

TEST(Tables, TwoTablesPlayAtOnceWithoutTouchingEachOther) {
    TablesFixture f;
    f.tables.findRoom(f.now, f.player("a1"), false);
    f.tables.joinRoom(f.now, f.player("a2"), std::to_string(f.codeOf("a1")));
    f.tables.findRoom(f.now, f.player("x1"), false);
    f.tables.joinRoom(f.now, f.player("x2"), std::to_string(f.codeOf("x1")));
    ASSERT_NE(f.codeOf("a1"), f.codeOf("x1"));
    for (const char* id : {"a1", "a2", "x1", "x2"}) f.tables.ready(f.now, id);
    const Outcome started = f.tables.advance(f.now += 3s);
    EXPECT_EQ(bodies(started, "a1", "round-started").size(), 1u);
    EXPECT_EQ(bodies(started, "x1", "round-started").size(), 1u);
    for (const Notification& n : started.notifications) {
        // The ids are searched for with their JSON quotes, so only a whole id matches and not a
        // piece of some other text.
        const bool atA = n.userId.starts_with("a");
        for (const char* other : atA ? std::vector<const char*>{"\"x1\"", "\"x2\""} : std::vector<const char*>{"\"a1\"", "\"a2\""})
            EXPECT_EQ(n.content.find(other), std::string::npos) << "news of the other table: " << n.content;
    }
    Table& a = *f.tables.tableOf("a1");
    Table& x = *f.tables.tableOf("x1");
    // Table a bets; x's turn and timer stay as they were.
    const auto xTurn = x.currentTurn();
    ASSERT_TRUE(f.tables.bet(f.now, a.currentTurn()->playerId, "bet", 700).ok());
    EXPECT_EQ(x.currentTurn()->playerId, xTurn->playerId);
    EXPECT_EQ(x.currentTurn()->deadline, xTurn->deadline);
    // Each runs on its own timers: a ends at 23 s (one bettor, one time-out) and starts again at
    // 28 s; x's two time-outs end it at 43 s.
    f.tables.advance(f.now = 44s);
    // A single call jumps from 3 s to 44 s and has to play every timer in between. Table a's
    // second round began at 28 s, and its first turn runs until 48 s, so it is still going and
    // nobody has a stake in it yet.
    EXPECT_TRUE(a.roundInProgress());
    EXPECT_FALSE(x.roundInProgress());
    // The five-second pause counts from 43 s, when the round ended, and not from the 44 s at which
    // the tables were advanced; otherwise this would be 49 s.
    EXPECT_EQ(x.roundStartsAt(), GameTime(48s));
    EXPECT_EQ(f.ledger.totalCoins(), kHouseFund + 4 * 50000);
    for (const char* id : {"a1", "a2"}) EXPECT_EQ(f.ledger.stake(a.id(), id), 0);
    for (const char* id : {"x1", "x2"}) EXPECT_EQ(f.ledger.stake(x.id(), id), 0);
}

// The limit is exact: a is still seated at 59.999 s and gone at 60 s. b was lost at the same
// moment, so it would leave in the same call if coming back did not cancel its timer. c stays
// connected to hear the news.
TEST(Tables, ALostConnectionLeavesTheTableAfterSixtySecondsUnlessItComesBack) {
    TablesFixture f;
    f.tables.findRoom(f.now, f.player("a"), true);
    f.tables.findRoom(f.now, f.player("b"), true);
    f.tables.findRoom(f.now, f.player("c"), true);
    f.tables.connectionLost(f.now, "a");
    f.tables.connectionLost(f.now, "b");
    f.tables.advance(f.now += 30s);
    f.tables.connectionBack("b");
    f.tables.advance(f.now += 29999ms);
    EXPECT_NE(f.tables.tableOf("a"), nullptr);
    const Outcome out = f.tables.advance(f.now += 1ms);
    EXPECT_EQ(f.tables.tableOf("a"), nullptr);
    EXPECT_NE(f.tables.tableOf("b"), nullptr);
    EXPECT_EQ(contents(out, "c", "player-left-lobby"), std::vector<std::string>{R"({"id":"a"})"});
}

// Whoever listens for seats (the conference) learns of every seat freed, by table code, and of
// nothing else.
TEST(Tables, AnOutcomeNamesEverySeatItFreed) {
    using Freed = std::vector<std::pair<std::string, int>>;
    struct Case {
        std::string name;
        std::function<Outcome(TablesFixture&)> act;
        // A function, because the lobby codes are known only once the case's own tables are open.
        std::function<Freed(int code, int botCode)> expected;  // the shared table's, the bot table's
    };
    const std::vector<Case> cases = {
        {"left_table", [](TablesFixture& f) { return f.tables.leaveTable(f.now, "a"); },
         [](int code, int) { return Freed{{"a", code}}; }},
        {"a join elsewhere", [](TablesFixture& f) { return f.tables.findRoom(f.now, human("a"), false); },
         [](int code, int) { return Freed{{"a", code}}; }},
        {"a rejoin keeps the seat",
         [](TablesFixture& f) { return f.tables.joinRoom(f.now, human("a"), std::to_string(f.codeOf("a"))); },
         [](int, int) { return Freed{}; }},
        {"sixty seconds without a connection",
         [](TablesFixture& f) {
             f.tables.connectionLost(f.now, "a");
             return f.tables.advance(f.now += 60s);
         },
         [](int code, int) { return Freed{{"a", code}}; }},
        {"the last human leaves and the table ends with its bots",
         [](TablesFixture& f) { return f.tables.leaveTable(f.now, "solo"); },
         [](int, int botCode) { return Freed{{"solo", botCode}, {"bot-1", botCode}}; }},
    };
    for (const Case& c : cases) {
        // A fresh set of tables for each case starts the bots anew, which is why the last case can
        // name bot-1.
        TablesFixture f;
        f.tables.findRoom(f.now, f.player("a"), true);
        f.tables.findRoom(f.now, f.player("b"), true);
        f.tables.findRoom(f.now, f.player("solo"), false);
        ASSERT_TRUE(f.tables.addBots(f.now, "solo", 1).ok());
        // Both codes are read before the action, since codeOf needs the player seated and the
        // action may leave it without a table.
        const int code = f.codeOf("a");
        const int botCode = f.codeOf("solo");
        const Outcome out = c.act(f);
        Freed freed;
        for (const auto& seat : out.stoodUp) freed.emplace_back(seat.userId, seat.lobbyCode);
        // The lists are compared in order and in full, so the human must come before the bot and
        // an extra seat fails as well.
        EXPECT_EQ(freed, c.expected(code, botCode)) << c.name;
    }
}

// The round falls due at 3 s, but nothing advances the tables until the bet at 4 s. The refusal
// must still carry the start of the round: its timer has been spent by then, so no later outcome
// would tell the players.
TEST(Tables, TimersThatFellDueArePlayedBeforeTheActionAndKeptInARefusedOutcome) {
    TablesFixture f;
    f.tables.findRoom(f.now, f.player("a"), true);
    f.tables.findRoom(f.now, f.player("b"), true);
    f.tables.ready(f.now, "a");
    f.tables.ready(f.now, "b");
    // The round has started by now; the bet is out of turn (b's turn is first).
    const Outcome out = f.tables.bet(f.now += 4s, "a", "bet", 500);
    EXPECT_EQ(out.code(), 9);
    EXPECT_EQ(bodies(out, "a", "round-started").size(), 1u);
}

}  // namespace
}  // namespace gametest
