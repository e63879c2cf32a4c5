// The deal of a hand with the local combination highlighted, and the reveal of the winners.

#include "TableFixture.h"

#include "table/ScenePosition.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

using namespace tabletest;

// Feeds hands and seat changes to an open table as notifications and follows the cards from the
// deal to the reveal. A deal is a chain of flights of half a second each, going round the seats,
// so the tests step the clock in parts or multiples of a flight and then count what each seat
// shows. DealTest holds these counters, together with those for error lines and deal sounds.
// HighlightTest adds hands as parameters, and RevealTest adds a round played up to the slave's
// answer, because the reveal must clear what such a round leaves on the table.
struct Card {
    const char* type;
    const char* suit;
    int strength = 0;
};

// Writes the hand in the form the got-hand notification carries. The strength is written even when
// it is 0, and an empty list gives {"hand":[]}, which the refused hands below rely on.
std::string handJson(const std::vector<Card>& cards) {
    std::string json = R"({"hand":[)";
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (i) json += ",";
        json += R"({"Type":")" + std::string(cards[i].type) + R"(","Suit":")" + cards[i].suit +
                R"(","strength":)" + std::to_string(cards[i].strength) + "}";
    }
    return json + "]}";
}

// The suit comes before the type in a sprite's path, the reverse of the field order in Card: the
// King of Hearts is cards/Hearts_King.svg.
std::string face(const Card& c) { return "cards/" + std::string(c.suit) + "_" + c.type + ".svg"; }

// Has to equal the card's animation time at the table in seconds; otherwise the half-way positions
// and the counts per flight no longer line up.
constexpr float FLIGHT = 0.5f;

class DealTest : public TableFixture {
protected:
    const std::vector<engine::Image*>& localCards() { return controls().references.cards; }
    std::size_t localShown() {
        return static_cast<std::size_t>(std::count_if(localCards().begin(), localCards().end(),
                                                      [](const engine::Image* i) { return shown(i); }));
    }
    // Counts the card nodes on a seat's own widget. The local player's cards appear as images in
    // the controls instead, so this stays 0 for the local seat during a deal.
    std::size_t faceDown(const std::string& id) {
        const auto& cards = seat(id).references.cards;
        return static_cast<std::size_t>(
            std::count_if(cards.begin(), cards.end(), [](const engine::Node* n) { return shown(n); }));
    }
    // Counts over the whole log, so a caller that wants the errors of one action compares with the
    // count taken before it.
    std::size_t errors() const {
        return static_cast<std::size_t>(
            std::count_if(logs.begin(), logs.end(), [](const LogLine& l) { return l.type == engine::LogType::Error; }));
    }
    // The sound belongs to the start of a flight, so during a deal this count runs one ahead of
    // the cards that have landed.
    std::size_t deals() {
        const auto p = played();
        return static_cast<std::size_t>(std::count(p.begin(), p.end(), "deal.wav"));
    }
};

// One hand as it arrives and as it should be laid out. The highlighted indexes refer to the
// laid-out order, not to the arrival.
struct HandCase {
    const char* what;
    std::vector<Card> arrival;
    std::vector<Card> order;             // of the local images
    std::vector<std::size_t> highlighted;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would be shown as raw bytes.
void PrintTo(const HandCase& c, std::ostream* os) { *os << c.what; }

class HighlightTest : public DealTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HighlightTest, TheCombinationComesFirstAndIsHighlighted) {
    const HandCase& c = GetParam();
    openTable({"L"});
    notify("got-hand", handJson(c.arrival));
    // With one seat at the table the four flights all go to the local player and take 4 x 0.5 = 2
    // seconds; the extra tenth absorbs rounding in the frame times.
    step(FLIGHT * 4 + 0.1);
    ASSERT_EQ(localShown(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(localCards()[i]->sprite, face(c.order[i])) << i;
        const bool lit = std::find(c.highlighted.begin(), c.highlighted.end(), i) != c.highlighted.end();
        // The highlight is the first child of the card image's node, so that child must keep its
        // place when the node's children change.
        EXPECT_EQ(shown(localCards()[i]->node().children().front().get()), lit) << i;
    }
}

// The combination comes first and the other cards follow in the order they arrived: after the lone
// Ace come Nine, Jack and Queen, unsorted. The two kings change places, Hearts before Spades. In
// the last case the Nine brings a strength of 9 with it, and is expected at the front and
// highlighted along with the pair.
INSTANTIATE_TEST_SUITE_P(
    Hands, HighlightTest,
    ::testing::Values(
        HandCase{"pair of kings",
                 {{"King", "Spades"}, {"Nine", "Hearts"}, {"King", "Hearts"}, {"Ace", "Diamonds"}},
                 {{"King", "Hearts"}, {"King", "Spades"}, {"Nine", "Hearts"}, {"Ace", "Diamonds"}},
                 {0, 1}},
        HandCase{"flush",
                 {{"Nine", "Hearts"}, {"Ten", "Hearts"}, {"Jack", "Hearts"}, {"Ace", "Hearts"}},
                 {{"Ace", "Hearts"}, {"Jack", "Hearts"}, {"Ten", "Hearts"}, {"Nine", "Hearts"}},
                 {0, 1, 2, 3}},
        HandCase{"high card",
                 {{"Nine", "Hearts"}, {"Jack", "Spades"}, {"Ace", "Clubs"}, {"Queen", "Diamonds"}},
                 {{"Ace", "Clubs"}, {"Nine", "Hearts"}, {"Jack", "Spades"}, {"Queen", "Diamonds"}},
                 {0}},
        HandCase{"a card outside the combination that arrives with a strength",
                 {{"King", "Spades"}, {"Nine", "Hearts", 9}, {"King", "Hearts"}, {"Ace", "Diamonds"}},
                 {{"Nine", "Hearts"}, {"King", "Hearts"}, {"King", "Spades"}, {"Ace", "Diamonds"}},
                 {0, 1, 2}}),
    [](const ::testing::TestParamInfo<HandCase>& param) {
        std::string name = param.param.what;
        // GoogleTest accepts only letters, digits and underscores in a test name, so "pair of
        // kings" becomes pair_of_kings. The cast is needed because isalnum is undefined for
        // negative char values. Descriptions must stay distinct after the replacement, since
        // duplicate names are rejected.
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

TEST_F(DealTest, CardsGoRoundTheSeatsOnePerSeatPerPass) {
    openTable({"L", "B", "C"});
    const std::vector<std::string> order{LOCAL, "B", "C"};
    // Cards start from the centre offer panel, so its position is one end of each flight checked
    // below.
    const engine::Vec2 centre = table::scenePosition(*table().references.offerPanel);
    notify("got-hand", handJson({{"Nine", "Hearts"}, {"Ten", "Spades"}, {"Queen", "Clubs"}, {"King", "Diamonds"}}));
    std::map<std::string, std::size_t> dealt;
    // Three seats with four cards each make twelve flights.
    for (std::size_t flight = 1; flight <= 12; ++flight) {
        SCOPED_TRACE(flight);
        // Flights 1, 2 and 3 go to L, B and C, and flight 4 starts the second pass at L.
        const std::string& to = order[(flight - 1) % 3];
        step(FLIGHT / 2);
        // One card node is reused for each flight, so its position half-way tells which seat the
        // current flight is heading for.
        const engine::Vec2 card = table::scenePosition(*game.animationManager->references.card);
        const engine::Vec2 target = table::scenePosition(seat(to).node());
        EXPECT_NEAR(card.x, (centre.x + target.x) / 2, 1e-2) << "half way to " << to;
        EXPECT_NEAR(card.y, (centre.y + target.y) / 2, 1e-2) << "half way to " << to;
        step(FLIGHT / 2);
        ++dealt[to];
        EXPECT_EQ(localShown(), dealt[LOCAL]);
        EXPECT_EQ(faceDown("B"), dealt["B"]);
        EXPECT_EQ(faceDown("C"), dealt["C"]);
        EXPECT_EQ(faceDown(LOCAL), 0u);
        // The next flight starts as the last one lands, so its sound is already counted: 2 after
        // the first landing. After the twelfth nothing follows, hence the cap.
        EXPECT_EQ(deals(), std::min<std::size_t>(flight + 1, 12));
    }
    // Leaves time for a thirteenth flight, which must not come.
    step(2);
    EXPECT_EQ(deals(), 12u);
    EXPECT_FALSE(shown(game.animationManager->references.card));
}

TEST_F(DealTest, APlayerWhoJoinsDuringADealIsNotDealtTo) {
    openTable({"L", "B"});
    notify("got-hand", handJson({{"Nine", "Hearts"}, {"Ten", "Spades"}, {"Queen", "Clubs"}, {"King", "Diamonds"}}));
    // The first card has landed by the time D joins, so the deal is under way with its seats
    // already settled.
    step(FLIGHT);
    notify("player-join-lobby", R"({"player":{"id":"D"}})");
    step(FLIGHT * 8);
    EXPECT_EQ(localShown(), 4u);
    EXPECT_EQ(faceDown("B"), 4u);
    EXPECT_EQ(faceDown("D"), 0u);
    // Two seats with four cards each. A place for D would have added more flights.
    EXPECT_EQ(deals(), 8u);
}

TEST_F(DealTest, ASeatThatLeavesDuringADealIsSkipped) {
    openTable({"L", "B", "C"});
    notify("got-hand", handJson({{"Nine", "Hearts"}, {"Ten", "Spades"}, {"Queen", "Clubs"}, {"King", "Diamonds"}}));
    step(FLIGHT + FLIGHT / 2);  // the second card is on its way to B
    notify("player-left-lobby", R"({"id":"B"})");
    // Together with the flight and a half already past this covers 9.5 flights, enough for the
    // nine that are expected.
    step(FLIGHT * 8);
    EXPECT_EQ(localShown(), 4u);
    EXPECT_EQ(faceDown("C"), 4u);
    EXPECT_EQ(deals(), 9u) << "L, B (already flying), C, then L and C three more times";
    // The card in the air lands at a seat that is gone, and that must pass without an error in the
    // log.
    for (const auto& l : logs) EXPECT_NE(l.type, engine::LogType::Error) << l.text;
}

// A joiner's widget may take the very address of a leaver's: the deal still knows them apart.
TEST_F(DealTest, AJoinerInTheLeaversPlaceIsNotDealtTheLeaversCards) {
    openTable({"L", "B", "C"});
    notify("got-hand", handJson({{"Nine", "Hearts"}, {"Ten", "Spades"}, {"Queen", "Clubs"}, {"King", "Diamonds"}}));
    // The first card is still on its way to L, so B's four cards are all outstanding when B leaves
    // and any of them could reach a joiner mistaken for B.
    step(FLIGHT / 2);
    // Kept for comparing addresses only; once B has left it must not be dereferenced.
    const PlayerPrefab* leaver = &seat("B");
    notify("player-left-lobby", R"({"id":"B"})");
    // Players come and go until one sits in the freed widget's memory.
    std::string joiner;
    // Stops at the first joiner placed at the old address. The others leave again at once, so the
    // table does not fill up and their memory can be reused too.
    for (int i = 0; i < 20 && joiner.empty(); ++i) {
        const std::string id = "J" + std::to_string(i);
        notify("player-join-lobby", R"({"player":{"id":")" + id + R"("}})");
        if (&seat(id) == leaver) joiner = id;
        else notify("player-left-lobby", R"({"id":")" + id + R"("})");
    }
    // AddressSanitizer never hands freed memory out again soon, so there the case cannot be made.
    if (joiner.empty()) GTEST_SKIP() << "no joiner reused the leaver's widget";
    // Eight cards remain at most for L and C, so twelve flights outlast the deal.
    step(FLIGHT * 12);
    EXPECT_EQ(localShown(), 4u);
    EXPECT_EQ(faceDown("C"), 4u);
    EXPECT_EQ(faceDown(joiner), 0u) << "the joiner was dealt the leaver's cards";
}

TEST_F(DealTest, AHandThatIsNotOfTheDeckIsNotDealt) {
    struct Case {
        const char* what;
        std::vector<Card> hand;
    };
    const Case cases[] = {
        {"lower-case suit", {{"King", "hearts"}, {"Nine", "Hearts"}, {"Ten", "Hearts"}, {"Ace", "Clubs"}}},
        {"unknown type", {{"Eleven", "Hearts"}, {"Nine", "Hearts"}, {"Ten", "Hearts"}, {"Ace", "Clubs"}}},
        {"three cards", {{"King", "Hearts"}, {"Nine", "Hearts"}, {"Ten", "Hearts"}}},
        {"no cards", {}},
    };
    openTable({"L", "B"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts cards on show first, so that the count of 0 below proves that a refused hand also
        // takes away what was there.
        controls().setCard("cards/Back.svg");  // something dealt earlier
        const auto errorsBefore = errors();
        notify("got-hand", handJson(c.hand));
        // One refused hand gives one error line, however many of its cards are wrong.
        EXPECT_EQ(errors(), errorsBefore + 1);
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix and leaves the reason after it open.
        EXPECT_EQ(logs.back().text.rfind("Game Manager couldn't deal the hand: ", 0), 0u) << logs.back().text;
        step(3);
        EXPECT_EQ(localShown(), 0u);
        EXPECT_EQ(faceDown("B"), 0u);
        EXPECT_EQ(deals(), 0u);
        // A hidden card hides its highlight as well, so the child's own flag is read to make sure
        // that the highlight itself was switched off.
        for (const auto* card : localCards()) EXPECT_FALSE(card->node().children().front()->activeSelf());
    }
}

// Plays a round up to the point where B is master, C is slave and has the turn, and an offer of
// 300 lies on the table.
class RevealTest : public DealTest {
protected:
    void SetUp() override {
        DealTest::SetUp();
        openTable({"L", "B", "C"});
        notify("round-started", R"({"dealer_id":"B"})");
        notify("player-bet-action", R"({"id":"B","action":"bet","balance":100,"bet":800})");
        notify("player-bet-action", R"({"id":"L","action":"bet","balance":100,"bet":800})");
        notify("master", R"({"id":"B"})");
        notify("change-slave", R"({"id":"C"})");
        notify("player-turn", R"({"player_id":"C","action_preset":"answer-slave","offer":300})");
        // Lets the flights started by these notifications finish, because the winners' test counts
        // the routines that are running.
        step(1);
    }
};

TEST_F(RevealTest, WinnersAreMarkedAndPaidAndTheLastOnesHandIsShown) {
    // Without these three the later checks that arrow, panel and turn are gone would pass even if
    // they had never been there.
    ASSERT_TRUE(shown(table().references.masterArrow));
    ASSERT_TRUE(shown(table().references.offerPanel));
    ASSERT_TRUE(seat("C").myTurn());
    const auto before = played().size();
    notify("cards-showup", R"({"players":[
        {"id":"B","winner":true,"hand":[{"Type":"Ace","Suit":"Hearts"},{"Type":"Ace","Suit":"Clubs"},
                                         {"Type":"Nine","Suit":"Spades"},{"Type":"Ten","Suit":"Hearts"}]},
        {"id":"L","winner":false,"hand":[{"Type":"King","Suit":"Hearts"}]},
        {"id":"C","winner":true,"hand":[{"Type":"Queen","Suit":"Clubs"},{"Type":"Jack","Suit":"Spades"},
                                         {"Type":"Queen","Suit":"Hearts"},{"Type":"Nine","Suit":"Diamonds"}]}]})");
    EXPECT_FALSE(shown(table().references.masterArrow));
    EXPECT_FALSE(shown(table().references.slaveArrow));
    EXPECT_FALSE(shown(table().references.offerPanel));
    for (const char* id : {LOCAL, "B", "C"}) {
        EXPECT_FALSE(seat(id).myTurn()) << id;
        EXPECT_FALSE(shown(seat(id).references.offerPanel)) << id;
        // In this message the local player is the one loser, so the remaining two seats must carry
        // the winner's marks.
        const bool winner = std::string(id) != LOCAL;
        EXPECT_EQ(shown(seat(id).references.winFrame), winner) << id;
        EXPECT_EQ(shown(seat(id).references.winPanel), winner) << id;
    }
    // Each coin runs a routine of its own, so two winners make twice COINS.
    EXPECT_EQ(game.animationManager->runningRoutines(), 2u * COINS) << "one coin flight per winner";
    EXPECT_TRUE(shown(gm().references.resultPanel));
    // The hand belongs to C, the last winner in the message, and keeps the order in which it was
    // sent; it is not sorted like a dealt hand.
    const char* expected[] = {"cards/Clubs_Queen.svg", "cards/Spades_Jack.svg", "cards/Hearts_Queen.svg",
                              "cards/Diamonds_Nine.svg"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(gm().references.winningCards[i]->sprite, expected[i]);
        EXPECT_TRUE(shown(gm().references.winningCards[i]));
    }
    // Two winners share a single win sound.
    EXPECT_EQ(played().size(), before + 1);
    EXPECT_EQ(played().back(), "win.wav");
    step(2);
    for (const auto* coin : game.animationManager->references.animatedCoins)
        EXPECT_EQ(table::scenePosition(*coin), table::scenePosition(*seat("C").references.offerPanel))
            << "the later flight moves the shared coins last";

    // The result stays up until the next round starts, which clears both the panel and the
    // winners' frames.
    notify("round-started", R"({"dealer_id":"C"})");
    EXPECT_FALSE(shown(gm().references.resultPanel));
    EXPECT_FALSE(shown(seat("B").references.winFrame));
}

TEST_F(RevealTest, WithoutAWinnerThereIsNoHandToShow) {
    const auto before = played().size();
    notify("cards-showup", R"({"players":[{"id":"B","winner":false},{"id":"C","winner":false}]})");
    EXPECT_FALSE(shown(gm().references.resultPanel));
    EXPECT_EQ(played().size(), before);
    EXPECT_FALSE(shown(table().references.masterArrow)) << "the table is still cleared";
}

}  // namespace
