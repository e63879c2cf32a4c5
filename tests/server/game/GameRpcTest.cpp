// The game's RPCs by id and payload: malformed, hostile and wrong-typed payloads are refused
// with 3 and change nothing; good ones reach the table.
#include "GameTestSupport.h"

#include "server/game/GameRpc.h"
#include "server/game/Tables.h"

namespace gametest {
namespace {

// One call made by b while it is b's turn to bet, with the code it must return.
struct PayloadCase {
    std::string rpc;
    std::string payload;
    int code;  // 0: done
};

// Found by GoogleTest through the type's namespace, so a failing case prints its rpc and payload
// instead of raw bytes.
inline void PrintTo(const PayloadCase& c, std::ostream* os) { *os << c.rpc << " " << c.payload; }

class GameRpcPayload : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(GameRpcPayload, IsCheckedBeforeAnythingHappens) {
    ScratchLedger ledger;
    Tables tables(ledger, Tables::Options{});
    for (const char* id : {"a", "b"}) ASSERT_TRUE(ledger.openAccount(id, 50000));
    ASSERT_TRUE(handleGameRpc(tables, GameTime(0), human("a"), "find_room", R"({"isPublic":true})")->ok());
    ASSERT_TRUE(handleGameRpc(tables, GameTime(0), human("b"), "find_room", R"({"isPublic":true})")->ok());
    // Both must be ready before the clock moves for the round to start by 3000 ms. These results
    // are not checked; the check that b has the turn would catch a failed start.
    for (const char* id : {"a", "b"}) handleGameRpc(tables, GameTime(0), human(id), "ready", "{}");
    tables.advance(GameTime(3000));
    // b bets first (a deals).
    const Coins total = ledger.totalCoins();
    const auto turn = tables.tableOf("b")->currentTurn();
    ASSERT_EQ(turn->playerId, "b");

    // Called at the same time as the advance above, so no timer can change the turn in between and
    // whatever differs afterwards comes from this call.
    const auto out = handleGameRpc(tables, GameTime(3000), human("b"), GetParam().rpc, GetParam().payload);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->code(), GetParam().code) << out->message;
    // A refusal, whether 3 or 9, must leave no trace: nobody is told, b keeps the turn and has no
    // stake. Since b has not bet before, the stake to expect is 0.
    if (GetParam().code != 0) {
        EXPECT_TRUE(out->notifications.empty());
        EXPECT_EQ(tables.tableOf("b")->currentTurn()->playerId, "b");
        EXPECT_EQ(ledger.stake(tables.tableOf("b")->id(), "b"), 0);
    }
    // Holds for accepted bets as well, because a bet moves coins from the balance to the stake and
    // the total counts both.
    EXPECT_EQ(ledger.totalCoins(), total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameRpcPayload,
    ::testing::Values(PayloadCase{"bet", R"({"action":"bet","bet":500})", 0},
                      PayloadCase{"bet", R"({"action":"withdraw","bet":0})", 0},
                      PayloadCase{"bet", R"({"bet":500,"action":"bet","extra":[1,2]})", 0},
                      PayloadCase{"bet", "not json", 3},
                      PayloadCase{"bet", "", 3},
                      PayloadCase{"bet", R"({"action":"bet","bet":500)", 3},
                      PayloadCase{"bet", R"({"action":"bet","bet":"500"})", 3},
                      PayloadCase{"bet", R"({"action":"bet","bet":1e30})", 3},
                      PayloadCase{"bet", R"({"action":7,"bet":500})", 3},
                      PayloadCase{"bet", R"([{"action":"bet","bet":500}])", 3},
                      PayloadCase{"bet", R"({"action":"allin","bet":0})", 3},
                      PayloadCase{"bet", R"({})", 3},
                      PayloadCase{"bet", R"({"action":"bet\u0000","bet":500})", 3},
                      PayloadCase{"answer", R"({})", 3},
                      PayloadCase{"answer", R"({"accept":true,"counter_offer":5})", 3},
                      PayloadCase{"answer", R"({"accept":"yes"})", 3},
                      PayloadCase{"answer", R"({"counter_offer":"5"})", 3},
                      PayloadCase{"answer", R"({"accept":true})", 9},  // well formed, but no offer is open
                      PayloadCase{"offer", R"({"offer":"1"})", 3},
                      PayloadCase{"offer", R"({"offer":100})", 9},
                      PayloadCase{"join_room", R"({"code":123456})", 3},
                      PayloadCase{"join_room", R"({"code":"../../etc"})", 3},
                      PayloadCase{"find_room", R"({"isPublic":"true"})", 3},
                      PayloadCase{"add_bots", R"({"count":"2"})", 3},
                      PayloadCase{"add_bots", R"({"count":-4})", 3},
                      PayloadCase{"set_chat_mode", R"({"mode":1})", 3},
                      PayloadCase{"challenge", R"(garbage)", 9}));  // no payload to read: the turn decides

// An empty optional means that the id is not a game RPC, which is different from a refusal. Ids
// are matched with their case, so "BET" is unknown.
TEST(GameRpc, OnlyTheGameIdsAreAnswered) {
    ScratchLedger ledger;
    Tables tables(ledger, Tables::Options{});
    EXPECT_FALSE(handleGameRpc(tables, GameTime(0), human("a"), "user_profile", "{}").has_value());
    EXPECT_FALSE(handleGameRpc(tables, GameTime(0), human("a"), "BET", "{}").has_value());
    // Adding or removing an RPC means changing this count too.
    EXPECT_EQ(gameRpcs().size(), 10u);
    for (const GameRpc& rpc : gameRpcs()) {
        // The caller has neither an account nor a seat here, yet each known id must still give an
        // Outcome, if only a refusal.
        EXPECT_TRUE(handleGameRpc(tables, GameTime(0), human("a"), rpc.id, "{}").has_value()) << rpc.id;
        // Compares addresses: findGameRpc must point into the very list that gameRpcs returns, not
        // to a copy.
        EXPECT_EQ(findGameRpc(rpc.id), &rpc);
        // Only a seat needs the caller's whole profile.
        EXPECT_EQ(rpc.seats, rpc.id == "find_room" || rpc.id == "join_room") << rpc.id;
    }
}

TEST(GameRpc, ChatModeTellsTheOthers) {
    ScratchLedger ledger;
    Tables tables(ledger, Tables::Options{});
    for (const char* id : {"a", "b"}) {
        ASSERT_TRUE(ledger.openAccount(id, 50000));
        handleGameRpc(tables, GameTime(0), human(id), "find_room", R"({"isPublic":true})");
    }
    const auto out = handleGameRpc(tables, GameTime(0), human("a"), "set_chat_mode", R"({"mode":false})");
    ASSERT_TRUE(out && out->ok());
    // Compared as exact text, so the order of the keys and the spacing count, and b must get this
    // message exactly once.
    EXPECT_EQ(contents(*out, "b", "change-chat-mode"), std::vector<std::string>{R"({"player_id":"a","value":false})"});
    EXPECT_TRUE(to(*out, "a").empty());
}

}  // namespace
}  // namespace gametest
