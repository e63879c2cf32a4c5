// Refused actions, as a table of cases: each is refused with its code and changes nothing at
// all (money, turn, timers, seats) and tells nobody anything.
#include "GameTestSupport.h"

#include "server/game/Notifications.h"

#include <functional>
#include <tuple>

namespace gametest {
namespace {

enum class Stage { Waiting, BetTurnOfB, BetTurnOfC, MasterChoice, SlaveAnswer, MasterCounter };

struct RefusalCase {
    std::string name;
    Stage stage;
    std::function<Outcome(TableFixture&)> call;
    int code;
};

// Test names and failure messages show the case by its name.
inline void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// b's bet turn first; b bets 500, c bets 1000, a withdraws: c master, b slave.
void reach(TableFixture& t, Stage stage) {
    if (stage == Stage::Waiting) return;
    t.startRound();
    EXPECT_TRUE(t.ledger->openAccount("late", 4000));
    t.table->join(t.now, human("late"));
    if (stage == Stage::BetTurnOfB) return;
    ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 500).ok());
    if (stage == Stage::BetTurnOfC) return;
    ASSERT_TRUE(t.table->bet(t.now, "c", "bet", 1000).ok());
    ASSERT_TRUE(t.table->bet(t.now, "a", "withdraw", 0).ok());
    if (stage == Stage::MasterChoice) return;
    ASSERT_TRUE(t.table->offer(t.now, "c", 300).ok());
    if (stage == Stage::SlaveAnswer) return;
    ASSERT_TRUE(t.table->answer(t.now, "b", {false, 600}).ok());
}

Answer accept() { return {true, std::nullopt}; }
Answer ask(Coins amount) { return {false, amount}; }

std::vector<RefusalCase> cases() {
    using S = Stage;
    return {
        {"BetBeforeAnyRound", S::Waiting, [](TableFixture& t) { return t.table->bet(t.now, "b", "bet", 500); }, 9},
        {"BetOutOfTurn", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "c", "bet", 500); }, 9},
        {"WithdrawOutOfTurn", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "a", "withdraw", 0); }, 9},
        {"BetBelowTheMinimum", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "b", "bet", 499); }, 3},
        {"BetNegative", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "b", "bet", -500); }, 3},
        {"BetBelowHighestPlusMinimum", S::BetTurnOfC, [](TableFixture& t) { return t.table->bet(t.now, "c", "bet", 999); }, 3},
        {"BetAboveTheMaximum", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "b", "bet", 10001); }, 3},
        {"BetAboveTheBalance", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "b", "bet", 5000); }, 3},
        {"UnknownBetAction", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "b", "allin", 0); }, 3},
        {"BetNotSeated", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "zed", "bet", 500); }, 9},
        {"BetNotInTheRound", S::BetTurnOfB, [](TableFixture& t) { return t.table->bet(t.now, "late", "bet", 500); }, 9},
        {"OfferAboveTheStake", S::MasterChoice, [](TableFixture& t) { return t.table->offer(t.now, "c", 1001); }, 3},
        {"OfferOfNothing", S::MasterChoice, [](TableFixture& t) { return t.table->offer(t.now, "c", 0); }, 3},
        {"OfferBySlave", S::MasterChoice, [](TableFixture& t) { return t.table->offer(t.now, "b", 100); }, 9},
        {"OfferDuringBets", S::BetTurnOfB, [](TableFixture& t) { return t.table->offer(t.now, "b", 100); }, 9},
        {"ChallengeBySlave", S::MasterChoice, [](TableFixture& t) { return t.table->challenge(t.now, "b"); }, 9},
        {"ChallengeByWithdrawnPlayer", S::MasterChoice, [](TableFixture& t) { return t.table->challenge(t.now, "a"); }, 9},
        {"AnswerBeforeAnyOffer", S::MasterChoice, [](TableFixture& t) { return t.table->answer(t.now, "b", accept()); }, 9},
        {"MasterAnswersOwnOffer", S::SlaveAnswer, [](TableFixture& t) { return t.table->answer(t.now, "c", accept()); }, 9},
        {"AskAboveMasterStake", S::SlaveAnswer, [](TableFixture& t) { return t.table->answer(t.now, "b", ask(1001)); }, 3},
        {"AskOfNothing", S::SlaveAnswer, [](TableFixture& t) { return t.table->answer(t.now, "b", ask(0)); }, 3},
        {"ChallengeWhileSlaveAnswers", S::SlaveAnswer, [](TableFixture& t) { return t.table->challenge(t.now, "c"); }, 9},
        {"MasterAsksBack", S::MasterCounter, [](TableFixture& t) { return t.table->answer(t.now, "c", ask(100)); }, 3},
        {"SlaveAnswersItsOwnAsk", S::MasterCounter, [](TableFixture& t) { return t.table->answer(t.now, "b", accept()); }, 9},
        {"ChallengeDuringTheAsk", S::MasterCounter, [](TableFixture& t) { return t.table->challenge(t.now, "c"); }, 9},
        {"OfferDuringTheAsk", S::MasterCounter, [](TableFixture& t) { return t.table->offer(t.now, "c", 100); }, 9},
        {"ReadyNotSeated", S::Waiting, [](TableFixture& t) { return t.table->ready(t.now, "zed"); }, 9},
        {"ChatModeNotSeated", S::BetTurnOfB, [](TableFixture& t) { return t.table->setChatMode(t.now, "zed", true); }, 9},
        {"BotsForSomeoneNotSeated", S::Waiting,
         [](TableFixture& t) { return t.table->seatBots(t.now, "zed", {botPlayer("x")}); }, 9},
    };
}

// Everything a refusal must leave as it was.
struct Snapshot {
    std::string table;  // the whole table as "lobby-players" shows it: seats, bets, balances
    std::map<std::string, std::pair<Coins, Coins>> money;
    Coins total = 0;
    std::optional<std::tuple<TurnKind, std::string, Coins, GameTime>> turn;
    std::optional<GameTime> deadline;
    std::vector<std::optional<Hand>> hands;

    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(TableFixture& t) {
    Snapshot s;
    s.table = body::lobbyPlayers(t.table->view());
    for (const char* id : {"a", "b", "c", "late", "zed"}) {
        s.money[id] = {t.ledger->balance(id).value_or(-1), t.ledger->stake(t.table->id(), id)};
        s.hands.push_back(t.table->handOf(id));
    }
    s.total = t.ledger->totalCoins();
    if (const auto turn = t.table->currentTurn()) s.turn = std::tuple{turn->kind, turn->playerId, turn->offer, turn->deadline};
    s.deadline = t.table->nextDeadline();
    return s;
}

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, WithItsCodeAndChangesNothing) {
    const RefusalCase& c = GetParam();
    TableFixture t({human("a"), human("b"), human("c")}, {hand("9H TD JC QS"), hand("AH AD AC KS")}, 4000);
    reach(t, c.stage);
    const Snapshot before = snapshot(t);
    const Outcome out = c.call(t);
    EXPECT_EQ(out.code(), c.code) << out.message;
    EXPECT_FALSE(out.message.empty());
    EXPECT_TRUE(out.notifications.empty());
    EXPECT_TRUE(out.money.empty());
    EXPECT_TRUE(snapshot(t) == before) << "a refused call changed the table";
}

INSTANTIATE_TEST_SUITE_P(Cases, Refused, ::testing::ValuesIn(cases()),
                         [](const auto& param) { return param.param.name; });

TEST(RefusedJoin, ASeventhPlayerFindsNoSeat) {
    TableFixture t({human("a"), human("b"), human("c"), human("d"), botPlayer("e"), botPlayer("f")});
    const Snapshot before = snapshot(t);
    const Outcome out = t.table->join(t.now, human("seventh"));
    EXPECT_EQ(out.code(), 9);
    EXPECT_TRUE(out.notifications.empty());
    EXPECT_TRUE(snapshot(t) == before);
    EXPECT_EQ(t.table->seatedCount(), 6);
}

TEST(RefusedBet, OnlyWithdrawIsLeftWhenNoBetFits) {
    // Everyone holds 3000. After b's 2500, c's least bet is exactly its balance; after c's 3000,
    // a would need 3500.
    TableFixture t({human("a"), human("b"), human("c")}, {}, 3000);
    t.startRound();
    ASSERT_TRUE(t.table->bet(t.now, "b", "bet", 2500).ok());
    EXPECT_EQ(t.table->currentBetRange(), (std::pair<Coins, Coins>{3000, 3000}));
    ASSERT_TRUE(t.table->bet(t.now, "c", "bet", 3000).ok());
    EXPECT_EQ(t.table->currentBetRange(), (std::pair<Coins, Coins>{3500, 3000}));
    EXPECT_EQ(t.table->bet(t.now, "a", "bet", 3000).code(), 3);
    EXPECT_TRUE(t.table->bet(t.now, "a", "withdraw", 0).ok());
}

}  // namespace
}  // namespace gametest
