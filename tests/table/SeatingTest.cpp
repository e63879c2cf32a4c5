// Seating, joins and departures, and the table-level operations of the table controller.

#include "TableFixture.h"

#include "table/ScenePosition.h"
#include "video/VideoConferenceController.h"

#include <optional>

namespace {

using namespace tabletest;

// Tests open the table themselves, because the room differs and some state has to be in place
// before openTable.
class SeatingTest : public TableFixture {};

// The ids in the order of players(), which stops matching the seat numbers once a freed seat is
// filled again.
std::vector<std::string> seatedIds(const GameManager& gm) {
    std::vector<std::string> ids;
    for (const PlayerPrefab* p : gm.players()) ids.push_back(p->id);
    return ids;
}

// The room's order as the backend lists it, and who is expected on seat 0, 1 and so on.
struct SeatingCase {
    std::vector<std::string> room;
    std::vector<std::string> seated;  // by seat
};

// GoogleTest finds this by argument type and prints the room in a failure instead of the raw bytes
// of the case.
void PrintTo(const SeatingCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.room); }

class SeatingOrderTest : public TableFixture, public ::testing::WithParamInterface<SeatingCase> {};

// For the room A, B, L, C, D: L takes seat 0, C and D follow on 1 and 2, and those before L are
// walked backwards, B on 3 and A on 4.
TEST_P(SeatingOrderTest, TheLocalPlayerSitsFirstThenThoseAfterThenThoseBeforeNearestFirst) {
    const SeatingCase& c = GetParam();
    openTable(c.room);
    EXPECT_EQ(seatedIds(gm()), c.seated);
    EXPECT_EQ(gm().seatedCount(), static_cast<int>(c.seated.size()));
    for (std::size_t i = 0; i < c.seated.size(); ++i) {
        const PlayerPrefab& widget = seat(c.seated[i]);
        const int index = static_cast<int>(i);
        EXPECT_EQ(widget.seatIndex, index);
        EXPECT_TRUE(gm().isSeatTaken(index));
        EXPECT_EQ(widget.isLocalPlayer, c.seated[i] == LOCAL);
        const bool upper = i >= 2 && i <= 4;
        EXPECT_EQ(widget.node().size, upper ? TOP_TEMPLATE_SIZE : BOTTOM_TEMPLATE_SIZE) << "seat " << i;
        const engine::Vec2 anchor = anchorPosition(index);
        // Compared in scene coordinates, because the widgets' parent Players has an offset of its
        // own; copying an anchor's local position would not be enough to place a widget.
        EXPECT_EQ(table::scenePosition(widget.node()),
                  (engine::Vec2{SEATS_ORIGIN.x + anchor.x, SEATS_ORIGIN.y + anchor.y}));
        EXPECT_TRUE(shown(&widget));
        EXPECT_EQ(widget.playerName, "name of " + c.seated[i]);
        EXPECT_EQ(widget.balance, 5000);
    }
    for (std::size_t i = c.seated.size(); i < 6; ++i) EXPECT_FALSE(gm().isSeatTaken(static_cast<int>(i)));
    EXPECT_FALSE(shown(gm().references.playerPrefabTop));
    EXPECT_FALSE(shown(gm().references.playerPrefabBottom));
}

// L stands in the middle, first, last and in a full room of six. In the last case L is missing, so
// nobody is seated and the six seats stay free.
INSTANTIATE_TEST_SUITE_P(Rooms, SeatingOrderTest,
                         ::testing::Values(SeatingCase{{"A", "B", "L", "C", "D"}, {"L", "C", "D", "B", "A"}},
                                           SeatingCase{{"L", "A", "B"}, {"L", "A", "B"}},
                                           SeatingCase{{"A", "B", "L"}, {"L", "B", "A"}},
                                           SeatingCase{{"A", "L", "B", "C", "D", "E"}, {"L", "B", "C", "D", "E", "A"}},
                                           SeatingCase{{"A", "B"}, {}}));

// E gets the lowest free seat, 3, though 5 is free too, but goes behind A, who sits on 4, in the
// list of players. F then gets 5, the only seat left.
TEST_F(SeatingTest, APlayerWhoJoinsAfterADepartureTakesTheFreedSeatAndGoesLast) {
    openTable({"A", "B", "L", "C", "D"});
    PlayerPrefab* leaving = &seat("B");
    ASSERT_EQ(leaving->seatIndex, 3);
    notify("player-left-lobby", R"({"id":"B"})");
    EXPECT_EQ(gm().getPlayerById("B"), nullptr);
    EXPECT_FALSE(gm().isSeatTaken(3));
    EXPECT_EQ(gm().seatedCount(), 4);
    EXPECT_EQ(scene->find("Game/Players/Seat3"), nullptr) << "the widget is destroyed";

    notify("player-join-lobby", R"({"player":{"id":"E","name":"Eve","balance":700,"is_bot":true}})");
    EXPECT_EQ(seatedIds(gm()), (std::vector<std::string>{"L", "C", "D", "A", "E"}));
    EXPECT_EQ(seat("E").seatIndex, 3);
    EXPECT_EQ(seat("E").node().size, TOP_TEMPLATE_SIZE);
    EXPECT_TRUE(seat("E").isBot);
    EXPECT_EQ(seat("E").balance, 700);
    EXPECT_EQ(gm().seatedCount(), 5);

    notify("player-join-lobby", R"({"player":{"id":"F"}})");
    EXPECT_EQ(seat("F").seatIndex, 5);
    EXPECT_EQ(seat("F").node().size, BOTTOM_TEMPLATE_SIZE);
}

// With seats 0 to 5 taken, a join is refused with a warning. The later departure of G must not
// free a seat either, as G never had one.
TEST_F(SeatingTest, ASeventhPlayerGetsNoSeatAndTheSixStayPut) {
    openTable({"L", "A", "B", "C", "D", "E"});
    notify("player-join-lobby", R"({"player":{"id":"G"}})");
    EXPECT_EQ(gm().getPlayerById("G"), nullptr);
    EXPECT_EQ(gm().seatedCount(), 6);
    EXPECT_TRUE(logged(engine::LogType::Warning, "No free seat at the table for player G"));
    notify("player-left-lobby", R"({"id":"G"})");
    EXPECT_EQ(seat(LOCAL).seatIndex, 0);
    EXPECT_TRUE(gm().isSeatTaken(0));
    EXPECT_EQ(gm().seatedCount(), 6);
}

TEST_F(SeatingTest, ATableRecordWhileSeatedChangesNoSeat) {
    openTable({"A", "L"});
    const auto before = gm().players();
    proxies().roomProxy.awaitTable();  // a join asked for it
    // The record names X and Y and leaves out A, yet the same widgets stay, since the comparison
    // below is by pointer.
    notify("lobby-players", R"({"list_players":[{"id":"X"},{"id":"L"},{"id":"Y"}],"lobby_code":77})");
    EXPECT_EQ(gm().players(), before);
    EXPECT_EQ(seatedIds(gm()), (std::vector<std::string>{"L", "A"}));
}

TEST_F(SeatingTest, AProfileAnswerUpdatesTheLocalSeatsBalance) {
    openTable({"A", "L"});
    proxies().userProxy.receivedUser(R"({"id":"L","Balance":1234567})");
    EXPECT_EQ(seat(LOCAL).balance, 1234567.0f);
    EXPECT_EQ(seat(LOCAL).references.statusText->text, "1.2M");
    EXPECT_EQ(seat("A").balance, 5000);
}

// Only the picture of the seat's platform follows the value, and an unknown platform counts as
// Android. With ios and true both start hidden and just the iOS one appears.
TEST_F(SeatingTest, ChatModeShowsOrHidesThatPlayersCameraPicture) {
    struct Case {
        std::optional<std::string> platform;
        bool value;
        bool androidImage;  // the picture that the platform picks
    };
    const Case cases[] = {
        {std::nullopt, true, true}, {std::nullopt, false, true}, {"android", true, true},
        {"android", false, true},   {"ios", true, false},        {"ios", false, false},
    };
    openTable({"A", "L"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform.value_or("unknown") + (c.value ? " on" : " off"));
        PlayerPrefab& a = seat("A");
        // Both pictures start in the state opposite to the one asked for.
        a.references.androidDisplayImage->node().setActive(!c.value);
        a.references.IOSDisplayImage->node().setActive(!c.value);
        a.platform = c.platform;
        notify("change-chat-mode", std::string(R"({"player_id":"A","value":)") + (c.value ? "true" : "false") + "}");
        EXPECT_EQ(shown(a.references.androidDisplayImage), c.androidImage ? c.value : !c.value);
        EXPECT_EQ(shown(a.references.IOSDisplayImage), c.androidImage ? !c.value : c.value);
    }
}

// The steps reach 3 s and then 6.1 s, just past the delay; 30 s more show that it is not sent
// again.
TEST_F(SeatingTest, ReadyGoesOutOnceSixSecondsAfterEntering) {
    openTable({"L"});
    step(3);
    EXPECT_TRUE(rpcs("ready").empty());
    step(3.1);
    EXPECT_EQ(rpcs("ready"), std::vector<std::string>{"{}"});
    step(30);
    EXPECT_EQ(rpcs("ready").size(), 1u);
}

// 309 s is still inside the period and 310.1 s is past it.
TEST_F(SeatingTest, AReportHoldsTheFlagFor310Seconds) {
    openTable({"A", "L"});
    EXPECT_FALSE(gm().hasReported());
    gm().report("A");
    EXPECT_EQ(rpcs("report"), std::vector<std::string>{R"({"id":"A","reason":""})"});
    EXPECT_TRUE(gm().hasReported());
    step(309);
    EXPECT_TRUE(gm().hasReported());
    step(1.1);
    EXPECT_FALSE(gm().hasReported());
}

TEST_F(SeatingTest, AddBotSendsTheRoomsBotCommand) {
    openTable({"L"});
    gm().addBot();
    EXPECT_EQ(rpcs("add_bots"), std::vector<std::string>{R"({"count":1})"});
}

TEST_F(SeatingTest, EnteringStartsTheConferenceOnTheTablesCodeWithTheOwnPicture) {
    // The conference takes its channel from lobby_code, so the record has to be there before the
    // table is entered.
    proxies().roomProxy.tableInfo = QuorvexUtilities::ServerLink::TableInfo{};
    proxies().roomProxy.tableInfo->lobby_code = 52341;
    openTable({"L", "A"});
    EXPECT_TRUE(videoCalls.empty()) << "the permissions come first";
    // Waits for at most 120 frames of 0.05 s, 6 s in all, and stops as soon as a call exists.
    for (int i = 0; i < 120 && videoCalls.empty(); ++i) e.runFrame(FRAME);
    ASSERT_EQ(videoCalls.size(), 1u);
    EXPECT_EQ(videoCalls[0]->listened, std::vector<std::string>{"52341"});
    EXPECT_EQ(gm().references.videoConferenceController->videoViewCount(), 1u);
    // The seat template has this picture switched off, so entering must have turned it on.
    EXPECT_TRUE(gm().getPlayerById("L")->references.androidDisplayImage->node().activeSelf());
}

}  // namespace
