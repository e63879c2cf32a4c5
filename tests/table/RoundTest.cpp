// The round as the backend drives it: dealer, roles, turns, bets, offers, answers, and the
// buttons the local player gets for each.

#include "TableFixture.h"

#include "table/NumberText.h"
#include "table/ScenePosition.h"

#include <functional>

namespace {

using namespace tabletest;

// Builds the content of a player-bet-action notification; betAction("C", "bet", 3000, 200) gives
// {"id":"C","action":"bet","balance":3000,"bet":200}. The strings go in unescaped, so ids and
// actions must not contain quotes.
std::string betAction(const std::string& id, const std::string& action, float balance, float bet) {
    return R"({"id":")" + id + R"(","action":")" + action + R"(","balance":)" + table::generalNumber(balance) +
           R"(,"bet":)" + table::generalNumber(bet) + "}";
}
// Content of a player-turn notification. The offer is sent even when it is 0, as with a plain bet
// turn.
std::string turn(const std::string& id, const std::string& action, int offer = 0) {
    return R"({"action_preset":")" + action + R"(","player_id":")" + id + R"(","offer":)" + std::to_string(offer) + "}";
}
// Content for both offer-answer and counter-offer-answer, which differ in their subject alone.
std::string answer(const std::string& id, const std::string& decision, int offer = 0) {
    return R"({"player_id":")" + id + R"(","decision":")" + decision + R"(","offer":)" + std::to_string(offer) + "}";
}

// The local player's seven buttons and three sliders, in a fixed order.
enum Control { Bet, Withdraw, Challenge, Offer, Accept, Decline, CounterOffer, BetSlider, OfferSlider, CounterSlider };

// Plays the backend's part: tests send notifications in the order a round would bring them, then
// read seats, centre display, buttons and sounds. A notification takes effect in two stages, with
// buttons and status texts changing at once and the amounts of an offer moving when its coins
// land, so many tests check before and after landCoins. State carries over between the cases of a
// loop, which is why most of them begin with roles.
class RoundTest : public TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        openTable({"B", "L", "C"});  // seated L, C, B
    }
    // Collects the controls whose nodes are shown, in the order of the enum. Expected lists must
    // be written in that same order, because the vectors are compared element by element.
    std::vector<Control> visibleControls() {
        const auto& r = controls().references;
        const std::vector<std::pair<Control, const engine::Node*>> all = {
            {Bet, &r.betButton->node()},
            {Withdraw, &r.withdrawButton->node()},
            {Challenge, &r.challengeButton->node()},
            {Offer, &r.offerButton->node()},
            {Accept, &r.acceptOfferButton->node()},
            {Decline, &r.declineOfferButton->node()},
            {CounterOffer, &r.counterOfferButton->node()},
            {BetSlider, &r.betSliderButton->node()},
            {OfferSlider, &r.offerSlideButton->node()},
            {CounterSlider, &r.counterOfferSlideButton->node()}};
        std::vector<Control> visible;
        for (const auto& [control, node] : all)
            if (shown(node)) visible.push_back(control);
        return visible;
    }
    // A round with `master` and `slave`, and the master's bet on the table.
    void roles(const std::string& master, const std::string& slave, float masterBet) {
        // The round start comes first since it clears the roles and bets of the round before. The
        // bet precedes the choice of the slave because that choice looks at the local master's bet
        // to decide whether an offer is possible.
        notify("round-started", R"({"dealer_id":"C"})");
        notify("player-bet-action", betAction(master, "bet", 4000, masterBet));
        notify("master", R"({"id":")" + master + R"("})");
        notify("change-slave", R"({"id":")" + slave + R"("})");
    }
    // Lets every coin of a flight land.
    void landCoins() { step(1.0); }
    // The panel in the middle of the table that shows an offer, and the place the coins of an
    // offer fly to.
    const engine::Node* centre() { return table().references.offerPanel; }
};

TEST_F(RoundTest, AnotherPlayersBetTurnStartsOnlyTheirTimerAndHidesTheControls) {
    // Starts from the opposite state, with the local timer running, an offer on the centre and the
    // buttons up, so the checks below show that the notification cleared them.
    seat(LOCAL).setTurn();
    table().showCoinsOffer(100);
    controls().showPlayerTurnOptions();
    notify("player-turn", turn("C", "bet"));
    EXPECT_TRUE(seat("C").myTurn());
    EXPECT_NEAR(seat("C").references.timerFrame->fillAmount, 1, 0.01f) << "full, less the frame that handled it";
    for (const char* other : {LOCAL, "B"}) {
        EXPECT_FALSE(seat(other).myTurn());
        EXPECT_EQ(seat(other).references.timerFrame->fillAmount, 0);
    }
    EXPECT_FALSE(shown(centre()));
    EXPECT_TRUE(visibleControls().empty());
    step(10);
    // Half is left after 10 s, so a turn lasts 20 s.
    EXPECT_NEAR(seat("C").references.timerFrame->fillAmount, 0.5f, 0.01f);
}

TEST_F(RoundTest, TheLocalPlayersBetTurnShowsBetAndWithdraw) {
    notify("player-turn", turn(LOCAL, "bet"));
    EXPECT_EQ(visibleControls(), (std::vector<Control>{Bet, Withdraw}));
    EXPECT_TRUE(seat(LOCAL).myTurn());
    step(5);
    // 5 of the 20 s are gone, which leaves 0.75.
    EXPECT_NEAR(seat(LOCAL).references.timerFrame->fillAmount, 0.75f, 0.01f);
}

TEST_F(RoundTest, TheButtonsFollowTheActionTable) {
    struct Case {
        const char* what;
        std::string master, slave;
        float masterBet;
        std::string subject, content;
        bool shownBefore;  // the bet group is up when it arrives
        std::vector<Control> visible;
    };
    // A case that starts with the buttons up tells two outcomes apart: an empty list means the
    // notification hides them, {Bet, Withdraw} means it leaves them alone. The latter is expected
    // of another slave's challenge, an unknown action and another player's bet.
    const Case cases[] = {
        {"bet for the local player", "B", "C", 500, "player-turn", turn(LOCAL, "bet"), false, {Bet, Withdraw}},
        {"bet for another", "B", "C", 500, "player-turn", turn("B", "bet"), true, {}},
        {"slave chosen, local master with a bet", LOCAL, "C", 500, "change-slave", R"({"id":"C"})", true,
         {Challenge, Offer}},
        {"slave chosen, local master without a bet", LOCAL, "C", 0, "change-slave", R"({"id":"C"})", true,
         {Challenge}},
        {"slave chosen, another master", "B", LOCAL, 500, "change-slave", R"({"id":"L"})", false, {}},
        {"slave chosen, another master, leaves what is shown", "B", LOCAL, 500, "change-slave", R"({"id":"L"})", true,
         {Bet, Withdraw}},
        {"answer-slave to the local slave", "B", LOCAL, 500, "player-turn", turn(LOCAL, "answer-slave", 300), true,
         {Accept, Decline, CounterOffer}},
        {"answer-slave to another slave", "B", "C", 500, "player-turn", turn("C", "answer-slave", 300), true, {}},
        {"counter-offer to the local master", LOCAL, "B", 500, "player-turn", turn(LOCAL, "counter-offer", 400),
         true, {Accept, Decline}},
        {"challenge-slave for the local slave", "B", LOCAL, 500, "player-bet-action",
         betAction(LOCAL, "challenge-slave", 100, 0), true, {}},
        {"challenge-slave for another slave", "B", "C", 500, "player-bet-action",
         betAction("C", "challenge-slave", 100, 0), true, {Bet, Withdraw}},
        {"a word outside the table", "B", "C", 500, "player-bet-action", betAction(LOCAL, "allin", 100, 0), true,
         {Bet, Withdraw}},
        // The announcement of the local player's own bet is no new turn: the buttons stay down, or
        // a second press would send a bet the backend refuses.
        {"the local player's bet announced", "B", "C", 500, "player-bet-action", betAction(LOCAL, "bet", 100, 500),
         false, {}},
        {"another player's bet announced", "B", "C", 500, "player-bet-action", betAction("C", "bet", 100, 500), true,
         {Bet, Withdraw}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        roles(c.master, c.slave, c.masterBet);
        // Set after roles, because its notifications can change the buttons themselves and would
        // spoil the state the case asks for.
        if (c.shownBefore) controls().showPlayerTurnOptions();
        else controls().hideButtonsPanel();
        notify(c.subject, c.content);
        EXPECT_EQ(visibleControls(), c.visible);
        // The offer cases start a flight. It has to end here, or its landing would change amounts
        // and the centre in the next case.
        landCoins();
    }
}

TEST_F(RoundTest, AnOfferToTheLocalSlaveLandsOnTheCentreDisplay) {
    roles("B", LOCAL, 1000);
    notify("player-turn", turn(LOCAL, "answer-slave", 300));
    EXPECT_EQ(visibleControls(), (std::vector<Control>{Accept, Decline, CounterOffer}));
    // The offered amount is in the button text at once, while the seat and the centre wait for the
    // coins.
    EXPECT_EQ(controls().references.counterOfferText->text, "300");
    // The turn names the local slave, but the status goes on the master B, who made the offer.
    EXPECT_EQ(seat("B").references.statusText->text, "Offer");
    landCoins();
    EXPECT_EQ(gm().currentOffer(), 300);
    // The offer comes out of the master's bet: 1000 - 300 = 700.
    EXPECT_EQ(seat("B").bet, 700);
    EXPECT_EQ(table().references.coinsText->text, "300");
}

TEST_F(RoundTest, OfferThenCounterOfferMoveTheAmountsAsTheirCoinsLand) {
    roles(LOCAL, "B", 1000);
    notify("player-turn", turn(LOCAL, "answer-slave", 300));
    EXPECT_EQ(seat(LOCAL).references.statusIcon->sprite, game.iconsDataFile->getSpriteById(IconID::StatusOffer));
    // The flight has started but not ended, so offer and bet still hold their old values.
    EXPECT_EQ(gm().currentOffer(), 0) << "nothing moves before the coins land";
    EXPECT_EQ(seat(LOCAL).bet, 1000);
    landCoins();
    EXPECT_EQ(gm().currentOffer(), 300);
    EXPECT_EQ(seat(LOCAL).bet, 700);
    EXPECT_EQ(seat(LOCAL).references.offerAmountText->text, "700");
    EXPECT_TRUE(shown(centre()));
    EXPECT_EQ(table().references.coinsText->text, "300");
    EXPECT_EQ(table().references.coinIcon->sprite, game.iconsDataFile->getSpriteById(IconID::CoinIcon));
    EXPECT_EQ(table().references.signIcon->sprite, game.iconsDataFile->getSpriteById(IconID::Offer));

    // The counter-offer replaces the offer on the table. Its landing first gives the 300 back to
    // the master, 700 + 300 = 1000, and then makes 400 the current offer without taking it from
    // the bet, since the master has not agreed yet.
    notify("player-turn", turn(LOCAL, "counter-offer", 400));
    EXPECT_EQ(visibleControls(), (std::vector<Control>{Accept, Decline}));
    EXPECT_EQ(controls().references.counterOfferText->text, "400");
    // The status is the slave's this time, because the slave is the one who asks.
    EXPECT_EQ(seat("B").references.statusText->text, "Ask");
    EXPECT_FALSE(shown(centre())) << "a turn hides the centre display until the coins land";
    landCoins();
    EXPECT_EQ(seat(LOCAL).bet, 1000);
    EXPECT_EQ(gm().currentOffer(), 400);
    EXPECT_TRUE(shown(centre()));
    EXPECT_EQ(table().references.coinsText->text, "400");
    EXPECT_EQ(table().references.coinIcon->sprite, game.iconsDataFile->getSpriteById(IconID::AskIcon));
    EXPECT_EQ(table().references.signIcon->sprite, game.iconsDataFile->getSpriteById(IconID::CounterOffer));
    // The first sound comes from the bet in roles, the other two from the offer and the
    // counter-offer. Landing coins add none.
    EXPECT_EQ(played(), (std::vector<std::string>{"bet.wav", "offer.wav", "offer.wav"}));
}

TEST_F(RoundTest, AnswersToAnOfferMoveCoinsAndBets) {
    struct Case {
        const char* subject;
        const char* decision;
        float masterBet, slaveBet;   // after the answer
        const char* slaveStatus;
        const char* coinsTo;         // whose offer panel the coins fly to: master, slave
        const char* coinsFrom;       // centre or master
        const char* sound;
    };
    // Each case starts with 700 left to the master and 300 offered. Declining returns the offer,
    // 700 + 300 = 1000, and keeps the slave's 200. Accepting an offer leaves 700, as the 300 was
    // already taken out; accepting a counter-offer takes it from the master now, 700 - 300 = 400.
    // A null coinsTo means no flight, a null sound no new sound.
    const Case cases[] = {
        {"offer-answer", "declined", 1000, 200, "Challenge", "master", "centre", "challenge.wav"},
        {"offer-answer", "accepted", 700, 0, "", "slave", "centre", nullptr},
        {"counter-offer-answer", "accepted", 400, 0, "", "slave", "master", nullptr},
        {"counter-offer-answer", "declined", 1000, 200, "Challenge", nullptr, nullptr, "challenge.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " " + c.decision);
        roles("B", "C", 1000);
        // The slave needs a bet of their own, so that clearing it on acceptance and keeping it on
        // refusal can be told apart.
        notify("player-bet-action", betAction("C", "bet", 3000, 200));
        notify("player-turn", turn("B", "answer-slave", 300));
        landCoins();
        // Confirms the common starting point; the amounts expected after the answer mean nothing
        // without it.
        ASSERT_EQ(seat("B").bet, 700);
        const auto soundsBefore = played().size();
        notify(c.subject, answer("C", c.decision, 300));
        // Read before the coins land: an answer changes the bets at once, and its flight is just
        // for show.
        EXPECT_EQ(seat("B").bet, c.masterBet);
        EXPECT_EQ(seat("C").bet, c.slaveBet);
        // The seat's bet panel is hidden exactly when its bet is zero.
        EXPECT_EQ(shown(seat("C").references.offerPanel), c.slaveBet != 0);
        EXPECT_EQ(seat("C").references.statusText->text, c.slaveStatus);
        const auto sounds = played();
        EXPECT_EQ(sounds.size(), soundsBefore + (c.sound ? 1 : 0));
        if (c.sound) {
            EXPECT_EQ(sounds.back(), c.sound);
        }

        const auto& coins = game.animationManager->references.animatedCoins;
        if (c.coinsTo) {
            const engine::Node* to = std::string(c.coinsTo) == "master" ? seat("B").references.offerPanel
                                                                        : seat("C").references.offerPanel;
            const engine::Node* from =
                std::string(c.coinsFrom) == "centre" ? centre() : seat("B").references.offerPanel;
            for (const auto* coin : coins) EXPECT_TRUE(shown(coin));
            // The last coin has the longest flight, so it is the one looked at to find where the
            // stream begins.
            EXPECT_EQ(table::scenePosition(*coins.back()), table::scenePosition(*from)) << "the flight starts here";
            landCoins();
            for (const auto* coin : coins) {
                EXPECT_FALSE(shown(coin));
                // A landed coin is hidden but stays where it landed, so its position still tells
                // the target.
                EXPECT_EQ(table::scenePosition(*coin), table::scenePosition(*to));
            }
        } else {
            for (const auto* coin : coins) EXPECT_FALSE(shown(coin));
        }
        EXPECT_EQ(seat("B").bet, c.masterBet) << "landing without a step changes no amount";
    }
}

// An answer may arrive while the coins of the offer it answers are still flying: the amounts
// shown are those of the notifications in their order, whatever the flight does.
TEST_F(RoundTest, AnAnswerBeforeTheOffersCoinsLandShowsTheNotifiedAmounts) {
    // The offer of 300 is still in flight when these notifications arrive. It has to be settled
    // before the answer is applied, or the landing would take the 300 out afterwards and undo what
    // the answer did.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> notifications;  // after the offer of 300
        float masterBet;
        int currentOffer;
    };
    // In the first case the offer is settled to 1000 - 300 = 700 and the refusal returns it: 1000.
    // With an accepted counter-offer the 300 goes back first, 1000, and then 400 is taken: 600.
    // That answer carries an offer of 0, so the amount comes from the kept current offer.
    const Case cases[] = {
        {"offer declined", {{"offer-answer", answer("C", "declined", 300)}}, 1000, 300},
        {"offer accepted", {{"offer-answer", answer("C", "accepted", 300)}}, 700, 300},
        {"counter-offer accepted",
         {{"player-turn", turn("B", "counter-offer", 400)}, {"counter-offer-answer", answer("B", "accepted")}}, 600, 400},
        {"counter-offer declined",
         {{"player-turn", turn("B", "counter-offer", 400)}, {"counter-offer-answer", answer("B", "declined")}}, 1400, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        roles("B", "C", 1000);
        notify("player-turn", turn("B", "answer-slave", 300));
        for (const auto& [subject, content] : c.notifications) notify(subject, content);
        EXPECT_EQ(seat("B").bet, c.masterBet) << "before the coins land";
        landCoins();
        // The same amount again: the landing must not settle an offer a second time.
        EXPECT_EQ(seat("B").bet, c.masterBet) << "after the coins land";
        EXPECT_EQ(seat("B").references.offerAmountText->text, table::generalNumber(c.masterBet));
        EXPECT_EQ(gm().currentOffer(), c.currentOffer);
    }
}

TEST_F(RoundTest, TheHighestBetOfTheRoundIsKeptInWholeCoins) {
    // The fraction is cut off, not rounded: 900.99 counts as 900. A lower bet of 600 leaves the
    // highest at 800, and a negative one changes nothing either.
    const std::pair<float, int> bets[] = {{800.5f, 800}, {600, 800}, {900.99f, 900}, {-50, 900}};
    for (const auto& [bet, highest] : bets) {
        notify("player-bet-action", betAction("B", "bet", 10, bet));
        EXPECT_EQ(gm().currentBet(), highest) << bet;
        // The seat keeps the exact notified amount, fraction and sign included; whole coins apply
        // to the highest bet alone.
        EXPECT_EQ(seat("B").bet, bet);
    }
    notify("round-started", R"({"dealer_id":"B"})");
    EXPECT_EQ(gm().currentBet(), 0);
}

TEST_F(RoundTest, AWithdrawalSetsBalanceAndBetThenFolds) {
    notify("player-bet-action", betAction("C", "withdraw", 1500, 500));
    EXPECT_EQ(seat("C").balance, 1500);
    EXPECT_EQ(seat("C").bet, 500);
    EXPECT_EQ(seat("C").references.statusText->text, "Fold");
    EXPECT_FALSE(shown(seat("C").references.cardsHolder));
    // The order of the sounds shows the order of the steps: the amounts are taken over as for a
    // bet, then the player folds.
    EXPECT_EQ(played(), (std::vector<std::string>{"bet.wav", "fold.wav"}));
}

TEST_F(RoundTest, ARoundStartClearsRolesAndBetButKeepsTheOffer) {
    roles("B", "C", 1000);
    notify("player-turn", turn("B", "answer-slave", 300));
    // The offer must have landed to be on the centre, so that the round start has something it
    // could wrongly clear.
    landCoins();
    notify("round-started", R"({"dealer_id":"C"})");
    EXPECT_EQ(gm().masterID(), "");
    EXPECT_EQ(gm().slaveID(), "");
    EXPECT_EQ(gm().currentBet(), 0);
    // The offer outlives the round start, so code reading currentOffer early in a round can see
    // the previous round's amount.
    EXPECT_EQ(gm().currentOffer(), 300);
    EXPECT_TRUE(shown(seat("C").references.dealerIcon));
    EXPECT_FALSE(shown(seat("B").references.dealerIcon));
    EXPECT_FALSE(seat("B").isMaster);
    EXPECT_TRUE(shown(centre())) << "the centre display is not touched at round start";
}

// The round may end while the coins of an offer nobody answered still fly: the reveal and the
// next round start from a cleared centre, and the coins landing later bring no amount back.
TEST_F(RoundTest, AnOfferStillFlyingWhenTheRoundEndsLeavesNoAmountOnTheCentre) {
    // Whatever ends the round must both settle the amounts of the flying offer and stop its
    // landing from opening the centre display.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> notifications;  // after the offer of 300
        float masterBet;  // the landing's amounts are settled in the notifications' order
    };
    const std::string bWins = R"({"players":[{"id":"B","winner":true},{"id":"C","winner":false}]})";
    const std::string noWinner = R"({"players":[{"id":"B","winner":false},{"id":"C","winner":false}]})";
    // The reveal settles the offer, 1000 - 300 = 700, with or without a winner. A round start
    // clears the bets as well, so there the master is left with 0.
    const Case cases[] = {
        {"the reveal with a winner", {{"cards-showup", bWins}}, 700},
        {"the reveal without a winner", {{"cards-showup", noWinner}}, 700},
        {"the next round at once", {{"round-started", R"({"dealer_id":"B"})"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        roles("B", "C", 1000);
        notify("player-turn", turn("B", "answer-slave", 300));
        step(0.2);  // the coins are half way
        // Makes sure the coins are still in the air; after a landing the display would be up and
        // the case would test something else.
        ASSERT_FALSE(shown(centre()));
        for (const auto& [subject, content] : c.notifications) notify(subject, content);
        EXPECT_FALSE(shown(centre())) << "at the notification";
        EXPECT_EQ(seat("B").bet, c.masterBet);
        landCoins();
        EXPECT_FALSE(shown(centre())) << "once every coin has landed";
        // A further round start and a full flight time would expose a landing that was merely put
        // off.
        notify("round-started", R"({"dealer_id":"C"})");
        landCoins();
        EXPECT_FALSE(shown(centre())) << "into the next round";
    }
}

TEST_F(RoundTest, AMastersChallengeMarksTheSlaveWhateverItsFlag) {
    for (const char* flag : {"true", "false"}) {
        roles("B", "C", 1000);
        // The challenge names the master B as the player, yet the mark goes on the slave C, and a
        // flag of false has the same effect as true.
        notify("master-challenge", std::string(R"({"player_id":"B","action_preset":"x","challenge":)") + flag + "}");
        EXPECT_EQ(seat("C").references.statusText->text, "Challenge") << flag;
        EXPECT_EQ(played().back(), "challenge.wav");
    }
}

TEST_F(RoundTest, RolesSetTheMarksAndTheArrows) {
    // Roles come from notifications alone; the seats' flags, the boss icon and the arrows all
    // follow from the two ids.
    roles("B", "C", 1000);
    EXPECT_EQ(gm().masterID(), "B");
    EXPECT_EQ(gm().slaveID(), "C");
    EXPECT_TRUE(seat("B").isMaster);
    EXPECT_TRUE(shown(seat("B").references.bossIcon));
    EXPECT_TRUE(seat("C").isSlave());
    EXPECT_TRUE(shown(table().references.masterArrow));
    EXPECT_TRUE(shown(table().references.slaveArrow));
}

// A button sends one RPC and hides the controls. Bets and status texts change when the backend's
// notification comes back, so a refused command leaves nothing to undo.
TEST_F(RoundTest, CommandsOnlySendTheirRpc) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* id;
        const char* payload;
    };
    // Slider values are sent times 100 as whole coins: 12.7 becomes 1270, 12.34 becomes 1234 and 7
    // becomes 700.
    const Case cases[] = {
        {"withdraw button", [this] { controls().references.withdrawButton->click(); }, "bet",
         R"({"action":"withdraw","bet":0})"},
        {"challenge button", [this] { controls().references.challengeButton->click(); }, "challenge", "{}"},
        {"accept button", [this] { controls().references.acceptOfferButton->click(); }, "answer",
         R"({"accept":true})"},
        {"decline button", [this] { controls().references.declineOfferButton->click(); }, "answer",
         R"({"accept":false})"},
        {"bet slider at 12.7", [this] {
             // The bet button opens the slider and sends nothing yet; the RPC goes out on
             // confirmation, which is why the whole sequence may produce just one.
             controls().references.betButton->click();
             controls().references.betSliderButton->references.slider->setValue(12.7f);
             controls().references.betSliderButton->references.confirmButton->click();
         }, "bet", R"({"action":"bet","bet":1270})"},
        {"offer slider at 12.34", [this] {
             controls().references.offerButton->click();
             controls().references.offerSlideButton->references.slider->setValue(12.34f);
             controls().references.offerSlideButton->confirm();
         }, "offer", R"({"offer":1234})"},
        {"counter-offer slider at 7", [this] {
             // A counter-offer goes out as an answer, like accept and decline, but with an amount
             // in place of the accept flag.
             controls().references.counterOfferButton->click();
             controls().references.counterOfferSlideButton->references.slider->setValue(7);
             controls().references.counterOfferSlideButton->confirm();
         }, "answer", R"({"counter_offer":700})"},
    };
    // Amounts for the sliders to work with: the local bet of 2000 lies above the 1234 offered
    // below, and B has an offer of 300 on the table with 1000 still bet.
    seat(LOCAL).updateBetAmount(2000);
    offerOnTable("B", 300);
    seat("B").updateBetAmount(1000);
    const auto& r = controls().references;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        controls().hideButtonsPanel();
        // Everything is hidden first and then all seven command buttons are shown, since no real
        // round has them up together and each case clicks its own.
        for (auto* b : {r.withdrawButton, r.challengeButton, r.acceptOfferButton, r.declineOfferButton, r.betButton,
                        r.offerButton, r.counterOfferButton})
            b->node().setActive(true);
        // Emptied so that the count of one below covers this command alone.
        backend->rpcs.clear();
        const auto betBefore = seat(LOCAL).bet;
        const std::string statusBefore = seat(LOCAL).references.statusText->text;
        c.act();
        // The RPC is looked for after a frame has run, not right after the click.
        e.runFrame(FRAME);
        // Stops the test if nothing was sent, because the next lines read the first entry.
        ASSERT_EQ(backend->rpcs.size(), 1u);
        EXPECT_EQ(backend->rpcs[0].id, c.id);
        EXPECT_EQ(backend->rpcs[0].payload, c.payload);
        EXPECT_EQ(seat(LOCAL).bet, betBefore);
        EXPECT_EQ(seat(LOCAL).references.statusText->text, statusBefore);
        EXPECT_TRUE(visibleControls().empty()) << "every command button hides the controls";
    }
    // The amount confirmed on the bet slider is remembered here, although the seat's bet stayed
    // unchanged. The offer and counter-offer sent after it did not overwrite it.
    EXPECT_EQ(gm().localPlayerBet(), 1270);
}

}  // namespace
