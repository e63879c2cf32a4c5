// Whole rounds through the real server: with bots, a withdrawal, turns that time out, a player
// who leaves mid-round, the 60-second rule, and two tables playing at once.

#include "server/realtime/Presence.h"
#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace server::test {
namespace {

// Dealt against each other, the four aces win. Which hand goes to which player decides who gains
// from a challenge.
constexpr const char* kStrong = "AH AD AC AS";
constexpr const char* kWeak = "9H TD JC KS";

// A player without an id becomes an empty string, so the result has as many entries as the list.
std::vector<std::string> idsOf(const json& players) {
    std::vector<std::string> ids;
    for (const auto& player : players) ids.push_back(player.value("id", ""));
    return ids;
}

TEST(Round, AHumanAndTwoBotsPlayToTheShowdown) {
    auto server = gameServer();
    Player human(*server);
    human.openTable();
    ASSERT_TRUE(human.call("add_bots", {{"count", 2}}).ok());
    // Both arrivals are awaited before the coins are counted, so no bot can join between the two
    // readings.
    for (int i = 0; i < 2; ++i) {
        const auto joined = human.waitFor("player-join-lobby");
        ASSERT_TRUE(joined);
        EXPECT_TRUE((*joined)["player"]["is_bot"].get<bool>());
    }
    const Money before = moneyOf(human);
    ASSERT_TRUE(human.call("ready").ok());
    const auto showup = human.playRound();
    ASSERT_TRUE(showup) << "no cards-showup";
    const auto& seen = human.roundSubjects();
    for (const char* subject : {"round-started", "got-hand", "player-turn", "player-bet-action"}) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), subject), seen.end()) << subject;
    }
    const auto& players = (*showup)["players"];
    ASSERT_EQ(players.size(), 3u) << showup->dump();
    for (const auto& player : players) {
        EXPECT_EQ(player["hand"].size(), 4u);
        // Exactly the human must be marked as not a bot.
        EXPECT_EQ(player["is_bot"].get<bool>(), player["id"] != human.id());
    }
    const Money after = moneyOf(human);
    // After the showdown no coin may be left on the table, and the total must be what it was
    // before the round.
    EXPECT_EQ(after.stakes, 0);
    EXPECT_EQ(after.total, before.total);
}

TEST(Round, AWithdrawalLeavesOneBettorWhoTakesTheStakeBack) {
    Duel duel = startDuel(kFastGame, kStrong, kWeak);
    ASSERT_TRUE(duel.second->call("bet", {{"action", "withdraw"}, {"bet", 0}}).ok());
    // The notification goes to the one who acted as well as to the other player.
    for (Player* player : {duel.first.get(), duel.second.get()}) {
        const auto action = player->waitFor("player-bet-action");
        ASSERT_TRUE(action);
        EXPECT_EQ((*action)["id"], duel.second->id());
        EXPECT_EQ((*action)["action"], "withdraw");
        EXPECT_EQ((*action)["bet"], 0);
        EXPECT_EQ((*action)["balance"], duel.startBalance);
    }
    // The last bettor still gets a turn although nobody is left to play against.
    ASSERT_TRUE(duel.first->waitTurn(*duel.first, "bet"));
    ASSERT_TRUE(duel.first->call("bet", {{"action", "bet"}, {"bet", 2000}}).ok());
    const auto master = duel.first->waitFor("master");
    ASSERT_TRUE(master);
    EXPECT_EQ((*master)["id"], duel.first->id());
    const auto showup = duel.first->waitFor("cards-showup");
    ASSERT_TRUE(showup);
    for (const auto& player : (*showup)["players"]) {
        // With no slave to challenge, the 2000 staked come back in full, and nobody is marked as
        // winner.
        EXPECT_EQ(player["balance"], duel.startBalance);
        EXPECT_FALSE(player["winner"].get<bool>());
    }
}

// Which turn is left to run out, and what the table then plays for the silent player.
enum class Silent { Bettor, Master, Slave, MasterAfterAsk };

// The name becomes the test's suffix through the generator given to INSTANTIATE_TEST_SUITE_P.
struct TimeoutCase {
    const char* name;
    Silent who;
};

class TurnTimeout : public ::testing::TestWithParam<TimeoutCase> {};

// Plays the round up to the turn that is to run out, then stays silent and checks what the table
// does. The first player becomes master by betting 1000 against 500. Each later case builds on the
// earlier steps: Master stops after the bets, Slave after an offer, MasterAfterAsk after a
// counter-offer.
TEST_P(TurnTimeout, IsPlayedForThePlayerAfterTwentySeconds) {
    Duel duel = startDuel(kFastGame, kWeak, kStrong);
    Player& master = *duel.first;
    Player& slave = *duel.second;
    const Silent who = GetParam().who;
    // 20 s of game time at scale 20 are 1000 ms.
    const auto turnLasts = std::chrono::milliseconds(static_cast<int>(20000 / kFastGame));
    // Restarted after each step played, so it measures just the silent turn. It is taken once the
    // turn's notification has arrived, a little after the server started its clock.
    auto silentSince = std::chrono::steady_clock::now();
    if (who != Silent::Bettor) {
        ASSERT_TRUE(slave.call("bet", {{"action", "bet"}, {"bet", 500}}).ok());
        ASSERT_TRUE(master.waitTurn(master, "bet"));
        ASSERT_TRUE(master.call("bet", {{"action", "bet"}, {"bet", 1000}}).ok());
        ASSERT_TRUE(master.waitTurn(master, "challenge-slave"));
        silentSince = std::chrono::steady_clock::now();
    }
    if (who == Silent::Slave || who == Silent::MasterAfterAsk) {
        ASSERT_TRUE(master.call("offer", {{"offer", 100}}).ok());
        ASSERT_TRUE(slave.waitTurn(slave, "answer-slave"));
        silentSince = std::chrono::steady_clock::now();
    }
    if (who == Silent::MasterAfterAsk) {
        ASSERT_TRUE(slave.call("answer", {{"counter_offer", 400}}).ok());
        ASSERT_TRUE(master.waitTurn(master, "counter-offer"));
        silentSince = std::chrono::steady_clock::now();
    }

    switch (who) {
        case Silent::Bettor: {
            const auto action = master.waitFor("player-bet-action");
            ASSERT_TRUE(action);
            EXPECT_EQ((*action)["id"], slave.id());
            EXPECT_EQ((*action)["action"], "withdraw");
            break;
        }
        // A declined offer or counter-offer leads to a challenge, so both cases check the answer
        // and then fall through to the master's check.
        case Silent::Slave:
        case Silent::MasterAfterAsk: {
            const auto answer = master.waitFor(who == Silent::Slave ? "offer-answer" : "counter-offer-answer");
            ASSERT_TRUE(answer);
            EXPECT_EQ((*answer)["decision"], "declined");
            // The answer names the slave in both cases, even when it was the master who let the
            // counter-offer run out.
            EXPECT_EQ((*answer)["player_id"], slave.id());
            [[fallthrough]];
        }
        case Silent::Master: {
            const auto challenge = master.waitFor("master-challenge");
            ASSERT_TRUE(challenge);
            EXPECT_EQ((*challenge)["player_id"], slave.id());
            break;
        }
    }
    // Proves that the table did not play too early: at least 800 ms of the 1000 must have passed.
    // The slack covers the delay before silentSince was taken.
    EXPECT_GE(std::chrono::steady_clock::now() - silentSince, turnLasts * 8 / 10);
    if (who != Silent::Bettor) {
        // The challenge went the master's way: the slave's whole stake of 500.
        const auto showup = master.waitFor("cards-showup");
        ASSERT_TRUE(showup);
        // The slave holds the weak hand, so it loses its own stake of 500, not the master's 1000.
        EXPECT_EQ((*entryOf((*showup)["players"], slave.id()))["balance"], duel.startBalance - 500);
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnTimeout,
                         ::testing::Values(TimeoutCase{"BetTurnWithdraws", Silent::Bettor},
                                           TimeoutCase{"MasterChallenges", Silent::Master},
                                           TimeoutCase{"SlaveDeclines", Silent::Slave},
                                           TimeoutCase{"MasterDeclinesTheAsk", Silent::MasterAfterAsk}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Round, APlayerWhoLeavesMidRoundStillAnswersForTheStake) {
    Duel duel = startDuel(kFastGame, kWeak, kStrong);
    Player& stays = *duel.first;
    Player& leaves = *duel.second;
    // Taken before the first bet. The total should not change as coins move from balances to
    // stakes, so it can be compared after the round.
    const Money before = moneyOf(stays);
    ASSERT_TRUE(leaves.call("bet", {{"action", "bet"}, {"bet", 500}}).ok());
    ASSERT_TRUE(stays.waitTurn(stays, "bet"));
    // The leaver has already bet and the turn has passed on, so it is the stake that stays behind,
    // not an open turn.
    ASSERT_TRUE(leaves.call("left_table").ok());
    const auto left = stays.waitFor("player-left-lobby");
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["id"], leaves.id());

    ASSERT_TRUE(stays.call("bet", {{"action", "bet"}, {"bet", 1000}}).ok());
    ASSERT_TRUE(stays.waitTurn(stays, "challenge-slave"));
    ASSERT_TRUE(stays.call("challenge").ok());
    const auto showup = stays.waitFor("cards-showup");
    ASSERT_TRUE(showup);
    // The showdown lists just the player still seated, although the leaver's stake is settled too.
    EXPECT_EQ(idsOf((*showup)["players"]), std::vector<std::string>{stays.id()});
    // The stayer gets its own 1000 back and wins the leaver's 500.
    EXPECT_EQ((*showup)["players"][0]["balance"], duel.startBalance + 500);
    EXPECT_EQ(balanceOf(*duel.server, leaves.id()), duel.startBalance - 500);
    // The one who left hears nothing more of that table: its socket is in order up to a ping.
    ASSERT_TRUE(leaves.client().ping());
    for (const auto& [subject, content] : leaves.takeAll()) {
        EXPECT_NE(subject, "cards-showup");
        EXPECT_NE(subject, "master");
    }
    const Money after = moneyOf(stays);
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(after.stakes, 0);
    // Having left, the player is refused with 9, as anyone not seated is.
    EXPECT_EQ(leaves.call("bet", {{"action", "bet"}, {"bet", 500}}).code, 9);
}

// Event-driven: each check is one trip through the server's loop.
bool waitUntilOffline(ServerHarness& server, const std::string& userId) {
    // Five seconds of real time, whatever the game's scale, so a server that never notices the
    // closed socket fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!server.onLoop([&userId](ServerContext& context) { return context.presence.isOnline(userId); })) return true;
    }
    return false;
}

// Goes through rpcPayload instead of call(), since it is also used for a player whose socket is
// closed. A result of 0 means no table, and -1 that the request failed.
int tableCodeInProfile(Player& player) {
    const auto profile = player.client().rpcPayload("user_profile", "{}");
    if (!profile) return -1;
    return json::parse(*profile)["TableInfo"]["lobby_code"].get<int>();
}

TEST(Round, APlayerWhoseSocketIsGoneSixtySecondsLeavesTheTable) {
    constexpr double kScale = 100;  // 60 s of game time are 0.6 s
    auto server = gameServer(kScale);
    Player gone(*server), watcher(*server), back(*server);
    const int code = gone.openTable();
    ASSERT_TRUE(watcher.join(code));
    ASSERT_TRUE(back.join(code));

    back.client().closeSocket();
    // The server must have noticed the loss before the socket is opened again; otherwise the test
    // might not cover a return at all.
    ASSERT_TRUE(waitUntilOffline(*server, back.id()));
    ASSERT_EQ(back.client().connectSocket().status, 101);
    // Closed after the other player's socket, so by the time this one is taken off, the returned
    // player's 60 s would have run out too had they not been stopped.
    gone.client().closeSocket();

    const auto left = watcher.waitFor("player-left-lobby", [&](const json& body) { return body["id"] == gone.id(); });
    ASSERT_TRUE(left) << "the player without a socket was not taken off the table";
    EXPECT_EQ(tableCodeInProfile(gone), 0);
    EXPECT_EQ(tableCodeInProfile(back), code) << "a player back within 60 s keeps the seat";
    // The wait above took just the matching notice, so one about the returned player would still
    // be among these.
    for (const auto& [subject, content] : watcher.takeAll()) {
        if (subject == "player-left-lobby") {
            EXPECT_NE(content["id"], back.id());
        }
    }
}

TEST(Round, TwoTablesPlayAtOnce) {
    auto server = gameServer();
    Player one(*server), two(*server);
    const int codeOne = one.openTable();
    const int codeTwo = two.openTable();
    EXPECT_NE(codeOne, codeTwo);
    for (Player* player : {&one, &two}) ASSERT_TRUE(player->call("add_bots", {{"count", 2}}).ok());
    const Money before = moneyOf(one);
    for (Player* player : {&one, &two}) ASSERT_TRUE(player->call("ready").ok());
    // playRound blocks until its showdown, so each table needs a thread of its own for the rounds
    // to overlap. Each thread uses just its own Player.
    auto first = std::async(std::launch::async, [&one] { return one.playRound(); });
    auto second = std::async(std::launch::async, [&two] { return two.playRound(); });
    const auto showupOne = first.get();
    const auto showupTwo = second.get();
    ASSERT_TRUE(showupOne && showupTwo);
    const auto idsOne = idsOf((*showupOne)["players"]);
    const auto idsTwo = idsOf((*showupTwo)["players"]);
    EXPECT_EQ(idsOne.size(), 3u);
    EXPECT_EQ(idsTwo.size(), 3u);
    // No id may appear at both tables, so the bots of one are not shared with the other.
    for (const auto& id : idsOne) EXPECT_EQ(std::count(idsTwo.begin(), idsTwo.end(), id), 0) << id;
    const Money after = moneyOf(one);
    // The coins are counted across both tables, so a coin lost or made at either one would show
    // here.
    EXPECT_EQ(after.total, before.total);
    // Playing the round must not have moved either player to another table.
    EXPECT_EQ(tableCodeInProfile(one), codeOne);
    EXPECT_EQ(tableCodeInProfile(two), codeTwo);
}

}  // namespace
}  // namespace server::test
