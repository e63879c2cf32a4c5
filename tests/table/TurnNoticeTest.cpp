// What the table tells the local player about the turn: the seconds left on the seat whose turn
// it is, the fold the timer made, and the wallet the table last showed.

#include "TableFixture.h"

#include "table/TableNotice.h"

namespace {

using namespace tabletest;

std::string turn(const std::string& id) {
    return R"({"action_preset":"bet","player_id":")" + id + R"(","offer":0})";
}
std::string betAction(const std::string& id, const std::string& action, int balance, int bet) {
    return R"({"id":")" + id + R"(","action":")" + action + R"(","balance":)" + std::to_string(balance) +
           R"(,"bet":)" + std::to_string(bet) + "}";
}

class TurnNoticeTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        openTable({"L", "B"});
        notify("round-started", R"({"dealer_id":"B"})");
    }
    engine::Text& timerText(const std::string& id) { return *seat(id).references.timerText; }
    TableNotice& notice() { return *gm().references.notice; }
};

TEST_F(TurnNoticeTest, TheSeatWhoseTurnItIsCountsItsSecondsDown) {
    notify("player-turn", turn("B"));
    EXPECT_TRUE(shown(&timerText("B").node()));
    EXPECT_FALSE(shown(&timerText("L").node()));
    struct Case {
        double after;  // seconds since the last case
        const char* text;
    };
    // 20 s turns; whole seconds rounded up, and 0 once the time is out (the backend decides then).
    for (const auto& c : {Case{0.5, "20"}, Case{1.0, "19"}, Case{14.0, "5"}, Case{4.0, "1"}, Case{1.0, "0"},
                          Case{3.0, "0"}}) {
        step(c.after);
        EXPECT_EQ(timerText("B").text, c.text);
    }
    // The turn moves on: the other seat counts, this one no longer shows a number.
    notify("player-turn", turn("L"));
    step(0.5);
    EXPECT_FALSE(shown(&timerText("B").node()));
    EXPECT_TRUE(shown(&timerText("L").node()));
    EXPECT_EQ(timerText("L").text, "20");
}

TEST_F(TurnNoticeTest, AFoldTheLocalPlayerDidNotAskForIsTheTimersAndIsSaid) {
    struct Case {
        const char* name;
        bool asked;  // the local player pressed fold
        const char* who;
        bool said;
    };
    for (const auto& c : {Case{"the timer folds for us", false, LOCAL, true}, Case{"we fold", true, LOCAL, false},
                          Case{"another player folds", false, "B", false}}) {
        SCOPED_TRACE(c.name);
        step(10);  // any earlier notice has gone
        notify("player-turn", turn(c.who));
        if (c.asked) gm().withdraw();
        step(20);
        notify("player-bet-action", betAction(c.who, "withdraw", 2500, 0));
        EXPECT_EQ(shown(&notice().node()), c.said);
        if (c.said) {
            EXPECT_EQ(notice().shown(), "Time ran out: you folded");
        }
    }
    // The notice goes by itself.
    notify("player-turn", turn(LOCAL));
    notify("player-bet-action", betAction(LOCAL, "withdraw", 2500, 0));
    EXPECT_TRUE(shown(&notice().node()));
    step(notice().settings.showFor - 0.2);
    EXPECT_TRUE(shown(&notice().node()));
    step(0.4);
    EXPECT_FALSE(shown(&notice().node()));
}

TEST_F(TurnNoticeTest, TheLocalSeatsBalanceIsKeptAsTheWallet) {
    notify("player-bet-action", betAction(LOCAL, "bet", 1700, 800));
    EXPECT_EQ(proxies().userProxy.user->Balance, 1700);
    notify("change-balance", R"({"id":"B","balance":99})");
    EXPECT_EQ(proxies().userProxy.user->Balance, 1700) << "another player's balance is not our wallet";
    notify("change-balance", R"({"id":"L","balance":3300})");
    EXPECT_EQ(proxies().userProxy.user->Balance, 3300);
}

}  // namespace
