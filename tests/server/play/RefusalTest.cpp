// RPCs the rules refuse: out of turn, wrong amounts, from players not seated, with another
// table's code, above the balance. Each answers its code and changes nothing: no coin moves, no
// notification goes out, the turn stays where it was.

#include "server/store/Database.h"
#include "tests/server/play/PlaySupport.h"

#include <gtest/gtest.h>

namespace server::test {
namespace {

// Slow enough that every refusal is answered well within the one turn they all hit.
constexpr double kScale = 5;

enum class Caller { OnTurn, OffTurn, Outsider };

struct Refused {
    const char* name;
    Caller caller;
    const char* rpc;
    json payload;
    int code;
};

TEST(Refusals, ChangeNothing) {
    Duel duel = startDuel(kScale, "9H TD JC KS", "AH AD AC AS");
    Player& onTurn = *duel.second;
    Player& offTurn = *duel.first;
    Player outsider(*duel.server);
    Player elsewhere(*duel.server);
    const int otherCode = elsewhere.openTable();
    const Refused cases[] = {
        {"BetOutOfTurn", Caller::OffTurn, "bet", {{"action", "bet"}, {"bet", 1000}}, 9},
        {"BetBelowTheLeast", Caller::OnTurn, "bet", {{"action", "bet"}, {"bet", 100}}, 3},
        {"BetAboveTheTablesMost", Caller::OnTurn, "bet", {{"action", "bet"}, {"bet", 10500}}, 3},
        {"NegativeBet", Caller::OnTurn, "bet", {{"action", "bet"}, {"bet", -500}}, 3},
        {"UnknownAction", Caller::OnTurn, "bet", {{"action", "allin"}, {"bet", 0}}, 3},
        {"BetThatIsNotANumber", Caller::OnTurn, "bet", {{"action", "bet"}, {"bet", "lots"}}, 3},
        {"OfferWhileBetting", Caller::OnTurn, "offer", {{"offer", 100}}, 9},
        {"ChallengeWhileBetting", Caller::OffTurn, "challenge", json::object(), 9},
        {"AnswerWithoutAnOffer", Caller::OnTurn, "answer", {{"accept", true}}, 9},
        {"AnswerWithBothKeys", Caller::OnTurn, "answer", {{"accept", true}, {"counter_offer", 5}}, 3},
        {"BetWhenNotSeated", Caller::Outsider, "bet", {{"action", "bet"}, {"bet", 500}}, 9},
        {"ReadyWhenNotSeated", Caller::Outsider, "ready", json::object(), 9},
        {"LeaveWhenNotSeated", Caller::Outsider, "left_table", json::object(), 9},
        {"BotsWhenNotSeated", Caller::Outsider, "add_bots", {{"count", 1}}, 9},
        {"NoBots", Caller::OffTurn, "add_bots", {{"count", 0}}, 3},
        {"UnknownTableCode", Caller::Outsider, "join_room", {{"code", "1"}}, 5},
        {"TableCodeThatIsNotANumber", Caller::Outsider, "join_room", {{"code", "12ab"}}, 3},
        {"InviteToAnotherTable", Caller::OffTurn, "invite_player",
         {{"lobby_id", std::to_string(otherCode)}, {"player_id", outsider.id()}}, 9},
        // Answered as a table where the caller does not sit, so that it tells no one which codes are open.
        {"InviteToAnUnknownTable", Caller::OffTurn, "invite_player", {{"lobby_id", "1"}, {"player_id", outsider.id()}},
         9},
        {"AnswerAnInviteNeverMade", Caller::Outsider, "answer_invite",
         {{"lobby_id", std::to_string(duel.code)}, {"sender_id", offTurn.id()}, {"resolution", true}}, 5},
    };
    // What the start of the round told them is not the refusals' doing.
    for (Player* player : {&onTurn, &offTurn, &outsider}) {
        ASSERT_TRUE(player->client().ping());
        player->takeAll();
    }
    const Money before = moneyOf(outsider);
    const auto onTurnBalance = balanceOf(*duel.server, onTurn.id());
    const auto offTurnBalance = balanceOf(*duel.server, offTurn.id());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player& caller = c.caller == Caller::OnTurn ? onTurn : c.caller == Caller::OffTurn ? offTurn : outsider;
        const auto answer = caller.call(c.rpc, c.payload);
        EXPECT_EQ(answer.code, c.code) << answer.message;
        EXPECT_FALSE(answer.message.empty());
    }
    const Money after = moneyOf(outsider);
    EXPECT_EQ(after.total, before.total);
    EXPECT_EQ(after.stakes, before.stakes);
    EXPECT_EQ(balanceOf(*duel.server, onTurn.id()), onTurnBalance);
    EXPECT_EQ(balanceOf(*duel.server, offTurn.id()), offTurnBalance);
    for (Player* player : {&onTurn, &offTurn, &outsider}) {
        ASSERT_TRUE(player->client().ping());
        for (const auto& [subject, content] : player->takeAll()) ADD_FAILURE() << "a refusal told " << subject << " " << content;
    }
    // The turn is still the one the refusals met.
    ASSERT_TRUE(onTurn.call("bet", {{"action", "bet"}, {"bet", 500}}).ok());
    const auto action = offTurn.waitFor("player-bet-action");
    ASSERT_TRUE(action);
    EXPECT_EQ((*action)["id"], onTurn.id());
    EXPECT_EQ((*action)["bet"], 500);
}

TEST(Refusals, ABetAboveTheBalanceIsRefused) {
    auto server = gameServer(kScale);
    Player opener(*server), poor(*server);
    const int code = opener.openTable();
    ASSERT_TRUE(poor.join(code));
    ASSERT_TRUE(poor.call("test_pay", {{"coins", balanceOf(*server, poor.id()) - 800}}).ok());
    ASSERT_TRUE(opener.call("ready").ok());
    ASSERT_TRUE(poor.call("ready").ok());
    ASSERT_TRUE(poor.waitTurn(poor, "bet"));
    const Money before = moneyOf(opener);
    EXPECT_EQ(poor.call("bet", {{"action", "bet"}, {"bet", 900}}).code, 3);
    EXPECT_EQ(balanceOf(*server, poor.id()), 800);
    EXPECT_EQ(moneyOf(opener).total, before.total);
    ASSERT_TRUE(poor.call("bet", {{"action", "bet"}, {"bet", 800}}).ok());
    const auto action = opener.waitFor("player-bet-action");
    ASSERT_TRUE(action);
    EXPECT_EQ((*action)["balance"], 0);
    EXPECT_EQ(balanceOf(*server, poor.id()), 0);
}

}  // namespace
}  // namespace server::test
