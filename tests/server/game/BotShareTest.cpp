// The bot pool shared among the tables: an account's bots sit at one table at a time, bots leave
// a table whose humans have gone quiet, and a table that finds the pool empty still gets some.
#include "TablesFixture.h"

namespace gametest {
namespace {

using namespace std::chrono_literals;

// Plays every timer up to `until` in small steps, as the server's one timer would.
void playUntil(TablesFixture& f, GameTime until) {
    while (f.now < until) f.tables.advance(f.now += 250ms);
}

int botsWith(TablesFixture& f, const std::string& humanId, int humans = 1) {
    return f.tables.tableOf(humanId)->seatedCount() - humans;
}

TEST(BotShare, AnAccountsBotsSitAtOneTableAtATime) {
    TablesFixture f;
    f.tables.findRoom(f.now, f.player("a"), false);
    ASSERT_TRUE(f.tables.joinRoom(f.now, f.player("b"), std::to_string(f.codeOf("a"))).ok());
    ASSERT_TRUE(f.tables.addBots(f.now, "a", 2).ok());
    const Coins total = f.ledger.totalCoins();

    // a moves on; its bots stay with b.
    ASSERT_TRUE(f.tables.findRoom(f.now, human("a"), false).ok());
    const Outcome refused = f.tables.addBots(f.now, "a", 1);
    EXPECT_EQ(refused.code(), 9);
    EXPECT_EQ(refused.message, "your bots still play at another table");
    EXPECT_EQ(botsWith(f, "a"), 0);
    ASSERT_TRUE(f.tables.addBots(f.now, "b", 1).ok()) << "b holds none elsewhere";
    EXPECT_EQ(botsWith(f, "b"), 3);

    // The table a's bots sat at ends: a may have bots again.
    ASSERT_TRUE(f.tables.leaveTable(f.now, "b").ok());
    ASSERT_TRUE(f.tables.addBots(f.now, "a", 1).ok());
    EXPECT_EQ(botsWith(f, "a"), 1);
    EXPECT_EQ(f.ledger.totalCoins(), total);
}

TEST(BotShare, BotsLeaveATableWhereNoHumanMovedForTwoMinutesOnceTheRoundIsOver) {
    struct Case {
        const char* name;
        std::optional<GameTime> readyEvery;  // the human's move; nothing: it never moves
        bool botsStay;
    };
    for (const Case& c : {Case{"no move", std::nullopt, false}, Case{"ready every minute", GameTime(60s), true}}) {
        TablesFixture f;
        f.tables.findRoom(f.now, f.player("h"), false);
        ASSERT_TRUE(f.tables.addBots(f.now, "h", 2).ok());
        const Coins total = f.ledger.totalCoins();
        std::optional<GameTime> left;
        Outcome leaving;
        GameTime lastMove{0};
        while (f.now < GameTime(300s) && !left) {
            if (c.readyEvery && f.now - lastMove >= *c.readyEvery) {
                ASSERT_TRUE(f.tables.ready(f.now, "h").ok());
                lastMove = f.now;
            }
            Outcome out = f.tables.advance(f.now += 250ms);
            if (f.tables.tableOf("h")->seatedCount() == 1) {
                left = f.now;
                leaving = std::move(out);
            }
        }
        EXPECT_EQ(left.has_value(), !c.botsStay) << c.name;
        EXPECT_EQ(f.ledger.totalCoins(), total) << c.name;
        if (!left) continue;
        EXPECT_GE(*left, GameTime(120s)) << c.name;
        EXPECT_LE(*left, GameTime(180s)) << c.name << ": within a round of the idle time";
        EXPECT_FALSE(f.tables.tableOf("h")->roundInProgress()) << "they waited for the round's end";
        EXPECT_EQ(bodies(leaving, "h", "player-left-lobby").size(), 2u);
        EXPECT_EQ(leaving.stoodUp.size(), 2u);
        for (const StoodUp& seat : leaving.stoodUp) EXPECT_EQ(f.ledger.balance(seat.userId), 0) << "all went home";
    }
}

// The probe that took the whole pool: twelve accounts, five bots each, sixty in the pool.
TEST(BotShare, ATableThatFindsThePoolEmptyGetsABotFromTheTableWithTheMostWithinARound) {
    TablesFixture f;
    for (int i = 0; i < 12; ++i) {
        const std::string hog = "hog" + std::to_string(i);
        f.tables.findRoom(f.now, f.player(hog), false);
        ASSERT_TRUE(f.tables.addBots(f.now, hog, 5).ok()) << hog;
    }
    const Coins total = f.ledger.totalCoins() + 2 * 50000;
    playUntil(f, GameTime(10s));  // every hog table is in a round
    for (const char* victim : {"v", "w"}) {
        f.tables.findRoom(f.now, f.player(victim), false);
        const Outcome asked = f.tables.addBots(f.now, victim, 3);
        if (!asked.ok()) {
            EXPECT_EQ(asked.code(), 9);
            EXPECT_EQ(asked.message, "no bot of the pool is free to play");
        }
        const GameTime askedAt = f.now;
        while (botsWith(f, victim) == 0 && f.now < askedAt + GameTime(60s)) f.tables.advance(f.now += 250ms);
        EXPECT_EQ(botsWith(f, victim), 1) << victim << " got one bot within a round";
        EXPECT_LT(f.now, GameTime(120s)) << "before any table went idle";
    }
    EXPECT_EQ(botsWith(f, "hog0"), 4) << "the first table with the most gave the first";
    EXPECT_EQ(botsWith(f, "hog1"), 4) << "then hog0 had fewer, so the next one gave";
    EXPECT_EQ(f.ledger.totalCoins(), total);
}

TEST(BotShare, ATableWithOneBotGivesNoneButAWaitingTableGetsTheNextOneFreed) {
    TablesFixture f(11, kHouseFund, 2);
    for (const char* id : {"a", "b", "c"}) f.tables.findRoom(f.now, f.player(id), false);
    ASSERT_TRUE(f.tables.addBots(f.now, "a", 1).ok());
    ASSERT_TRUE(f.tables.addBots(f.now, "b", 1).ok());
    EXPECT_EQ(f.tables.addBots(f.now, "c", 2).code(), 9);
    EXPECT_EQ(botsWith(f, "a"), 1);
    EXPECT_EQ(botsWith(f, "b"), 1);

    const Outcome left = f.tables.leaveTable(f.now, "a");
    EXPECT_EQ(botsWith(f, "c"), 1) << "a's bot went to c, which asked";
    const auto joined = bodies(left, "c", "player-join-lobby");
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_TRUE(joined[0]["player"]["is_bot"].get<bool>());
    // c asked for two: b's bot comes too when b's table ends.
    f.tables.leaveTable(f.now, "b");
    EXPECT_EQ(botsWith(f, "c"), 2);
    // Now c has two, so it gives one to a table that has none.
    f.tables.findRoom(f.now, f.player("d"), false);
    ASSERT_TRUE(f.tables.addBots(f.now, "d", 1).ok()) << "c's round has not started: at once";
    EXPECT_EQ(botsWith(f, "c"), 1);
    EXPECT_EQ(botsWith(f, "d"), 1);
    // A want ends with its asker's seat.
    f.tables.findRoom(f.now, f.player("e"), false);
    EXPECT_EQ(f.tables.addBots(f.now, "e", 1).code(), 9);
    ASSERT_TRUE(f.tables.findRoom(f.now, human("e"), false).ok());
    ASSERT_TRUE(f.tables.leaveTable(f.now, "c").ok());
    EXPECT_EQ(botsWith(f, "e"), 0) << "e left the table it asked at";
    ASSERT_TRUE(f.tables.addBots(f.now, "e", 1).ok()) << "c's bot is free";
}

}  // namespace
}  // namespace gametest
