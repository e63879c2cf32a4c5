// Due work in parts: advance with a limit leaves the rest due without losing or reordering it,
// and an action catches up its own table (timers and leaves) but no other.
#include "GameTestSupport.h"

#include "server/game/Tables.h"

#include <algorithm>
#include <functional>
#include <map>

namespace gametest {
namespace {

// Tables with `botsAt[k]` bots and two humans "k-a", "k-b" at table k, every human ready.
struct Lobby {
    explicit Lobby(const std::vector<int>& botsAt) : house(ledger.openAccount("house", 10'000'000)), tables(ledger, options()) {
        for (std::size_t k = 0; k < botsAt.size(); ++k) {
            const std::string a = std::to_string(k) + "-a";
            const std::string b = std::to_string(k) + "-b";
            EXPECT_TRUE(tables.findRoom(now, player(a), false).ok());
            EXPECT_TRUE(tables.joinRoom(now, player(b), std::to_string(tables.tableOf(a)->lobbyCode())).ok());
            if (botsAt[k] > 0) {
                EXPECT_TRUE(tables.addBots(now, a, botsAt[k]).ok());
            }
            tables.ready(now, a);
            tables.ready(now, b);
        }
    }
    static Tables::Options options() {
        Tables::Options o;
        o.seed = 5;
        return o;
    }
    PlayerInfo player(const std::string& id) {
        EXPECT_TRUE(ledger.openAccount(id, 50000));
        return human(id);
    }
    [[nodiscard]] bool due() const { return tables.nextDeadline() && *tables.nextDeadline() <= now; }

    ScratchLedger ledger;
    bool house;
    Tables tables;
    GameTime now{0};
};

// What each user was told, in order.
using Heard = std::map<std::string, std::vector<std::string>>;

void hear(Heard& heard, const Outcome& out) {
    for (const Notification& n : out.notifications) heard[n.userId].push_back(n.subject + " " + n.content);
}

// Rounds at four tables for 200 s (their bots idle from 120 s on) with a lost connection at one,
// advanced a second at a time: all at once, or `limit` events per call until nothing is due.
Heard play(std::size_t limit) {
    Lobby lobby({0, 1, 2, 3});
    Heard heard;
    for (int second = 1; second <= 200; ++second) {
        lobby.now = GameTime(std::chrono::seconds(second));
        if (second == 10) lobby.tables.connectionLost(lobby.now, "2-b");
        int calls = 0;
        do {
            hear(heard, lobby.tables.advance(lobby.now, limit));
            ++calls;
        } while (lobby.due() && calls < 1000);
        EXPECT_FALSE(lobby.due()) << "at " << second << " s with a limit of " << limit;
    }
    EXPECT_EQ(lobby.tables.tableOf("2-b"), nullptr) << "the lost connection left";
    return heard;
}

TEST(DueWork, InPartsEveryPlayerHearsTheSameAsAllAtOnce) {
    const Heard whole = play(SIZE_MAX);
    const auto& heard = whole.at("3-a");
    ASSERT_TRUE(std::any_of(heard.begin(), heard.end(), [](const std::string& n) { return n.starts_with("player-left-lobby {\"id\":\"bot-"); }))
        << "the idle table's bots left";
    for (const std::size_t limit : {1u, 2u, 5u}) EXPECT_EQ(play(limit), whole) << "limit " << limit;
}

TEST(DueWork, ALimitedAdvancePlaysTheEarliestFirstAndLeavesTheRestDue) {
    Lobby lobby({0, 0, 0});
    lobby.now += 3s;  // every table's round is due to start at once
    std::vector<int> started;
    for (int call = 0; call < 3; ++call) {
        const Outcome out = lobby.tables.advance(lobby.now, 1);
        for (int k = 0; k < 3; ++k)
            if (!bodies(out, std::to_string(k) + "-a", "round-started").empty()) started.push_back(k);
        EXPECT_EQ(lobby.due(), call < 2);
    }
    // Ties go to the table opened first.
    EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
}

TEST(DueWork, AnActionCatchesUpItsOwnTableOnly) {
    Lobby lobby({0, 0});
    lobby.tables.advance(lobby.now += 3s);
    Table& mine = *lobby.tables.tableOf("0-a");
    const std::string late = mine.currentTurn()->playerId;
    const std::string other = late == "0-a" ? "0-b" : "0-a";
    // Past the first turn's time-out at both tables, with nothing played yet.
    lobby.now += 21s;
    ASSERT_TRUE(lobby.due());
    const Outcome out = lobby.tables.bet(lobby.now, late, "bet", 500);
    EXPECT_EQ(out.code(), 9) << "the turn was played for the player when its time ran out";
    EXPECT_FALSE(subjects(out, other).empty()) << "the time-out is told before the refusal";
    EXPECT_TRUE(to(out, "1-a").empty()) << "the other table waits for its own turn";
    EXPECT_TRUE(lobby.due());
    EXPECT_FALSE(to(lobby.tables.advance(lobby.now), "1-a").empty());
    EXPECT_FALSE(lobby.due());
}

// 200 s of a table with bots and no human move (its bots go idle) fall due at once: an
// action there first plays all of it, each event in its order, as advance would.
TEST(DueWork, AnActionFirstPlaysItsTablesWholeBacklogAsAdvanceWould) {
    Lobby advanced({2});
    Lobby acted({2});
    advanced.now = acted.now = 200s;
    Heard byAdvance;
    Heard byAction;
    hear(byAdvance, advanced.tables.advance(advanced.now));
    hear(byAction, acted.tables.ready(acted.now, "0-a"));
    for (const char* user : {"0-a", "0-b"}) {
        const auto& before = byAdvance[user];
        const auto& after = byAction[user];
        ASSERT_GE(after.size(), before.size()) << user;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << user;
    }
    EXPECT_TRUE(std::any_of(byAdvance["0-a"].begin(), byAdvance["0-a"].end(),
                            [](const std::string& n) { return n.starts_with("player-left-lobby {\"id\":\"bot-"); }))
        << "the bots went idle and left";
}

TEST(DueWork, ALeaveThatFellDueIsPlayedBeforeAnActionAndAClosedTableIsNotFound) {
    struct Case {
        const char* name;
        bool companionStays;  // "0-a" keeps its seat at the table of "gone"
        std::function<Outcome(Lobby&)> act;
    };
    const Case cases[] = {
        {"ready at that table", true, [](Lobby& l) { return l.tables.ready(l.now, "0-a"); }},
        {"find_room of a newcomer", false, [](Lobby& l) { return l.tables.findRoom(l.now, l.player("new"), true); }},
    };
    for (const Case& c : cases) {
        Lobby lobby({});
        // A public table of bots and a human whose connection is lost: the fullest with a seat free.
        ASSERT_TRUE(lobby.tables.findRoom(lobby.now, lobby.player("gone"), true).ok());
        ASSERT_TRUE(lobby.tables.addBots(lobby.now, "gone", 3).ok());
        const int code = lobby.tables.tableOf("gone")->lobbyCode();
        ASSERT_TRUE(lobby.tables.findRoom(lobby.now, lobby.player("0-a"), true).ok());
        ASSERT_EQ(lobby.tables.tableOf("0-a")->lobbyCode(), code);
        if (!c.companionStays) {
            ASSERT_TRUE(lobby.tables.leaveTable(lobby.now, "0-a").ok());
        }
        lobby.tables.connectionLost(lobby.now, "gone");
        lobby.now += 61s;
        const Outcome out = c.act(lobby);
        bool goneStoodUp = false;
        for (const auto& seat : out.stoodUp) goneStoodUp = goneStoodUp || (seat.userId == "gone" && seat.lobbyCode == code);
        EXPECT_TRUE(goneStoodUp) << c.name;
        EXPECT_EQ(lobby.tables.tableOf("gone"), nullptr) << c.name;
        if (c.companionStays) {
            EXPECT_EQ(contents(out, "0-a", "player-left-lobby").front(), R"({"id":"gone"})") << c.name;
        } else {
            EXPECT_EQ(lobby.tables.tableByCode(code), nullptr) << c.name << ": no human was left, the table closed";
            ASSERT_NE(lobby.tables.tableOf("new"), nullptr) << c.name;
            EXPECT_NE(lobby.tables.tableOf("new")->lobbyCode(), code) << c.name;
        }
    }
}

}  // namespace
}  // namespace gametest
