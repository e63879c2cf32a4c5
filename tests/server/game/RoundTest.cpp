// A round from the deal to the showdown: start timing, dealing, betting, bots, dealer rotation.
#include "GameTestSupport.h"

namespace gametest {
namespace {

// The human "h" plays one fixed way; the bots play by themselves through their timers.
void playHumanTurn(TableFixture& t) {
    const auto turn = t.table->currentTurn();
    if (!turn || turn->playerId != "h") return;
    Outcome out;
    switch (turn->kind) {
        case TurnKind::Bet: {
            const auto [least, most] = *t.table->currentBetRange();
            out = least <= most ? t.table->bet(t.now, "h", "bet", least) : t.table->bet(t.now, "h", "withdraw", 0);
            break;
        }
        case TurnKind::MasterChoice: out = t.table->challenge(t.now, "h"); break;
        case TurnKind::SlaveAnswer: out = t.table->answer(t.now, "h", {false, std::nullopt}); break;
        case TurnKind::MasterCounter: out = t.table->answer(t.now, "h", {false, std::nullopt}); break;
    }
    ASSERT_TRUE(out.ok()) << out.message;
    t.log.add(std::move(out));
}

TEST(Round, HumanAndTwoBotsPlayToTheShowdown) {
    // Seats: h 0, b1 1, b2 2. Dealer h; turn order b1, b2, h. h holds four Aces and bets last,
    // above the bots: h is the master and challenges each bot that bet.
    const std::vector<Hand> hands = {hand("KH KD QC 9S"), hand("9H TD JC KS"), hand("AH AD AC AS")};
    TableFixture t({human("h"), botPlayer("b1"), botPlayer("b2")}, hands);
    t.startRound();

    const Outcome& start = t.log.last;
    EXPECT_EQ(subjects(start, "h"), (std::vector<std::string>{"round-started", "got-hand", "player-turn"}));
    EXPECT_EQ(contents(start, "h", "round-started"), std::vector<std::string>{R"({"dealer_id":"h"})"});
    // h is last in turn order: the third hand of the deck.
    EXPECT_EQ(contents(start, "h", "got-hand"),
              std::vector<std::string>{
                  R"({"hand":[{"Type":"Ace","Suit":"Hearts","strength":0},{"Type":"Ace","Suit":"Diamonds","strength":0},)"
                  R"({"Type":"Ace","Suit":"Clubs","strength":0},{"Type":"Ace","Suit":"Spades","strength":0}]})"});
    EXPECT_TRUE(to(start, "b1").empty()) << "bots get no notifications";

    for (int step = 0; step < 400 && t.table->roundInProgress(); ++step) {
        playHumanTurn(t);
        t.wait(250ms);
    }
    ASSERT_FALSE(t.table->roundInProgress()) << "the round did not end";

    const auto showups = bodies(t.log.all, "h", "cards-showup");
    ASSERT_EQ(showups.size(), 1u);
    const Json& players = showups[0]["players"];
    ASSERT_EQ(players.size(), 3u);
    std::vector<std::string> ids;
    for (const Json& p : players) {
        ids.push_back(p["id"]);
        EXPECT_EQ(p["hand"].size(), 4u);
        const Coins coins = t.balance(p["id"]);
        EXPECT_EQ(p["winner"].get<bool>(), coins > 50000) << p["id"];
        EXPECT_EQ(p["balance"].get<double>(), static_cast<double>(coins));
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"h", "b1", "b2"})) << "seat order";
    EXPECT_EQ(players[0]["hand"][0]["Type"], "Ace");
    EXPECT_EQ(players[1]["hand"][0]["Type"], "King");
    EXPECT_EQ(t.ledger->totalCoins(), t.startCoins);
    for (const std::string& id : t.ids) EXPECT_EQ(t.stake(id), 0);

    // The bots played their bet turns by themselves; b1's pair of Kings is worth a bet.
    const auto betActions = bodies(t.log.all, "h", "player-bet-action");
    ASSERT_EQ(betActions.size(), 3u);
    EXPECT_EQ(betActions[0]["id"], "b1");
    EXPECT_EQ(betActions[0]["action"], "bet");
    EXPECT_EQ(betActions[2]["id"], "h");
    EXPECT_EQ(bodies(t.log.all, "h", "master")[0]["id"], "h");
    // Four Aces win every challenge: h ends up with more, and is the only winner.
    EXPECT_GT(t.balance("h"), 50000);
    EXPECT_TRUE(players[0]["winner"].get<bool>());
    EXPECT_FALSE(bodies(t.log.all, "h", "master-challenge").empty());
}

TEST(Round, StartsThreeSecondsAfterTwoReadyPlayersAndNotBefore) {
    TableFixture t({human("a"), human("b")});
    t.log.add(t.table->ready(t.now, "a"));
    EXPECT_FALSE(t.table->roundStartsAt().has_value()) << "one ready player is not enough";
    t.wait(10s);
    EXPECT_FALSE(t.table->roundInProgress());
    t.log.add(t.table->ready(t.now, "b"));
    EXPECT_EQ(t.table->roundStartsAt(), t.now + 3s);
    t.wait(2999ms);
    EXPECT_FALSE(t.table->roundInProgress());
    t.wait(1ms);
    EXPECT_TRUE(t.table->roundInProgress());
}

TEST(Round, APlayerShortOfTheMinimumBetDoesNotCount) {
    TableFixture t({human("a"), human("b")}, {}, 400);
    t.readyAll();
    t.wait(5s);
    EXPECT_FALSE(t.table->roundInProgress());
    // Coins from elsewhere (a reward) and the table reconsiders.
    ASSERT_TRUE(t.ledger->grantReward("a", 1000, RewardState{}));
    ASSERT_TRUE(t.ledger->grantReward("b", 1000, RewardState{}));
    t.table->reconsider(t.now);
    t.wait(3s);
    EXPECT_TRUE(t.table->roundInProgress());
}

TEST(Round, BetBodyAndTurnPassToTheNextSeat) {
    TableFixture t({human("a"), human("b"), human("c")});
    t.startRound();
    EXPECT_EQ(contents(t.log.last, "c", "player-turn"),
              std::vector<std::string>{R"({"action_preset":"bet","player_id":"b","challenge":false,"offer":0})"});
    const Outcome bet = t.table->bet(t.now, "b", "bet", 800);
    EXPECT_EQ(contents(bet, "a", "player-bet-action"),
              std::vector<std::string>{R"({"id":"b","action":"bet","balance":49200,"bet":800})"});
    EXPECT_EQ(contents(bet, "a", "player-turn"),
              std::vector<std::string>{R"({"action_preset":"bet","player_id":"c","challenge":false,"offer":0})"});
    EXPECT_EQ(t.balance("b"), 49200);
    EXPECT_EQ(t.stake("b"), 800);
}

TEST(Round, AWithdrawalIsToldAndCostsNothing) {
    TableFixture t({human("a"), human("b"), human("c")});
    t.startRound();
    ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 500).ok());
    const Outcome out = t.table->bet(t.now, "c", "withdraw", 0);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(contents(out, "a", "player-bet-action"),
              std::vector<std::string>{R"({"id":"c","action":"withdraw","balance":50000,"bet":0})"});
    EXPECT_EQ(t.balance("c"), 50000);
    EXPECT_EQ(t.stake("c"), 0);
    EXPECT_EQ(t.table->currentTurn()->playerId, "a");
}

TEST(Round, ASingleBettorIsMasterTakesTheStakeBackAndTheRoundEnds) {
    TableFixture t({human("a"), human("b"), human("c")});
    t.startRound();
    t.table->bet(t.now, "b", "withdraw", 0);
    t.table->bet(t.now, "c", "bet", 1500);
    const Outcome out = t.table->bet(t.now, "a", "withdraw", 0);
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(subjects(out, "a"),
              (std::vector<std::string>{"player-bet-action", "master", "change-balance", "cards-showup"}));
    EXPECT_EQ(contents(out, "a", "change-balance"), std::vector<std::string>{R"({"id":"c","balance":50000})"});
    EXPECT_FALSE(t.table->roundInProgress());
    const auto showups = bodies(out, "a", "cards-showup");  // kept: the loop reads into it
    for (const Json& p : showups[0]["players"]) EXPECT_FALSE(p["winner"].get<bool>());
    EXPECT_EQ(t.balance("c"), 50000);
    EXPECT_EQ(t.stake("c"), 0);
}

TEST(Round, NobodyBettingEndsTheRoundWithoutAMaster) {
    TableFixture t({human("a"), human("b")});
    t.startRound();
    t.table->bet(t.now, "b", "withdraw", 0);
    const Outcome out = t.table->bet(t.now, "a", "withdraw", 0);
    EXPECT_EQ(subjects(out, "a"), (std::vector<std::string>{"player-bet-action", "cards-showup"}));
    EXPECT_FALSE(t.table->roundInProgress());
}

TEST(Round, NextRoundFiveSecondsLaterWithTheNextDealer) {
    TableFixture t({human("a"), human("b"), human("c")});
    t.startRound();
    EXPECT_EQ(bodies(t.log.last, "a", "round-started")[0]["dealer_id"], "a");
    for (const char* id : {"b", "c", "a"}) t.table->bet(t.now, id, "withdraw", 0);
    ASSERT_FALSE(t.table->roundInProgress());
    EXPECT_EQ(t.table->roundStartsAt(), t.now + 5s);
    t.wait(4999ms);
    EXPECT_FALSE(t.table->roundInProgress());
    t.wait(1ms);
    ASSERT_TRUE(t.table->roundInProgress());
    EXPECT_EQ(bodies(t.log.last, "a", "round-started")[0]["dealer_id"], "b");
    // Turn order follows the dealer: the seat after b first.
    EXPECT_EQ(t.table->roundPlayerIds(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST(Round, AJoinerDuringARoundWaitsForTheNextOne) {
    TableFixture t({human("a"), human("b")});
    t.startRound();
    ASSERT_TRUE(t.ledger->openAccount("late", 50000));
    const Outcome joined = t.table->join(t.now, human("late"));
    ASSERT_TRUE(joined.ok());
    EXPECT_EQ(subjects(joined, "late"), std::vector<std::string>{"lobby-players"});
    EXPECT_EQ(subjects(joined, "a"), std::vector<std::string>{"player-join-lobby"});
    const Json info = bodies(joined, "late", "lobby-players")[0];
    EXPECT_EQ(info["lobby_code"], 123456);
    EXPECT_TRUE(info["started"].get<bool>());
    ASSERT_EQ(info["list_players"].size(), 3u);
    EXPECT_EQ(info["list_players"][2]["id"], "late");
    EXPECT_EQ(info["list_players"][2]["seat"], 2);
    EXPECT_EQ(info["list_players"][2]["level"], 1) << "the seat says the player's level";
    EXPECT_FALSE(info["list_players"][2]["in_game"].get<bool>());
    EXPECT_TRUE(info["list_players"][0]["in_game"].get<bool>());
    EXPECT_EQ(t.table->roundPlayerIds(), (std::vector<std::string>{"b", "a"}));
}

}  // namespace
}  // namespace gametest
