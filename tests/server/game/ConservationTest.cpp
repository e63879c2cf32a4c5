// Money is conserved: over 200 seeded random games of random, often wrong, RPCs from several
// players at several tables, the sum of all balances and stakes, the house's included, never
// changes (bots play with the house's coins), and once everyone has left no stake is left
// anywhere and the bots hold nothing.
#include "GameTestSupport.h"

#include "server/game/GameRpc.h"
#include "server/game/Tables.h"

#include <set>

namespace gametest {
namespace {

// Builds the payload for one call around `hint`, an amount the caller picks to suit the turn.
// About one in twenty is unusable, half of those no JSON at all and half with a string as the bet,
// whatever the rpc. An rpc with no branch here, such as challenge, gets an empty object.
std::string randomPayload(GameRng& rng, const std::string& rpc, Coins hint) {
    const auto around = [&](Coins center) { return std::to_string(center + rng.between(-600, 600)); };
    if (rng.below(20) == 0) return rng.below(2) ? "not json" : "{\"bet\":\"x\"}";
    if (rpc == "bet") {
        if (rng.below(4) == 0) return R"({"action":"withdraw","bet":0})";
        // Two of three such bets ask for the hint exactly; the third is shifted by up to 600, so a
        // hint of 500 can come out as low as -100.
        return R"({"action":"bet","bet":)" + (rng.below(3) ? std::to_string(hint) : around(hint)) + "}";
    }
    if (rpc == "offer") return R"({"offer":)" + around(hint / 2) + "}";
    if (rpc == "answer") {
        switch (rng.below(3)) {
            case 0: return R"({"accept":true})";
            case 1: return R"({"accept":false})";
            default: return R"({"counter_offer":)" + around(hint / 2) + "}";
        }
    }
    return "{}";
}

// Returns void and counts through a reference because the ASSERT macros return from the function
// they stand in and do not compile in one that returns a value.
template <typename AnyLedger>
void playRandomGames(int& roundsEnded) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        AnyLedger ledger;
        ASSERT_TRUE(ledger.openAccount("house", 10'000'000));
        Tables::Options options;
        options.seed = seed;
        Tables tables(ledger, options);
        // The script of calls has its own generator beside the tables' one: seed 3 gives 3 to the
        // tables and 23757 here. Both follow from the seed that a failure message prints.
        GameRng rng(seed * 7919);
        std::vector<PlayerInfo> humans;
        const int count = static_cast<int>(rng.between(2, 5));
        for (int i = 0; i < count; ++i) {
            humans.push_back(human("h" + std::to_string(i)));
            ASSERT_TRUE(ledger.openAccount(humans.back().id, rng.between(300, 20000)));
        }
        // Taken after the last account is opened and before the first call; bots seated later
        // bring no new coins, so this one sum must hold to the end.
        const Coins expected = ledger.totalCoins();
        std::set<std::string> bots;
        GameTime now{0};

        for (int step = 0; step < 120; ++step) {
            const PlayerInfo& who = humans[rng.below(humans.size())];
            Table* table = tables.tableOf(who.id);
            std::optional<Outcome> out;
            // The roll picks the action by ranges. The second range needs a table, so for a player
            // who sits nowhere the rolls 30 to 84 all end in left_table: 55 in a hundred instead
            // of 5.
            const auto roll = rng.below(100);
            if (roll < 30) {
                // Time moves only here, by up to 25 s; the other branches call at the moment last
                // advanced to.
                now += GameTime(rng.between(0, 25000));
                out = tables.advance(now);
            } else if (roll < 80 && table != nullptr) {
                // Mostly the RPC that the turn asks for, from whoever; sometimes any other.
                static const std::vector<std::string> rpcs = {"bet", "offer", "challenge", "answer"};
                std::string rpc = rpcs[rng.below(rpcs.size())];
                Coins hint = 500;
                // With a turn open, three times in four the rpc and the hint are fitted to it and
                // its own player sends the call, which is what carries rounds forward.
                if (const auto turn = table->currentTurn(); turn && rng.below(4) != 0) {
                    const auto& turnPlayer = turn->playerId;
                    if (const auto range = table->currentBetRange()) hint = range->first;
                    if (turn->kind == TurnKind::MasterChoice) rpc = rng.below(2) ? "offer" : "challenge";
                    if (turn->kind == TurnKind::SlaveAnswer || turn->kind == TurnKind::MasterCounter) rpc = "answer";
                    if (turn->kind == TurnKind::Bet) rpc = "bet";
                    // randomPayload halves this: an open offer of 3000 gives 1500 give or take
                    // 600, while the floor of 800 gives 400 give or take 600, which may be
                    // negative.
                    if (turn->kind != TurnKind::Bet) hint = std::max<Coins>(turn->offer, 800);
                    const auto actor = std::find_if(humans.begin(), humans.end(),
                                                    [&](const PlayerInfo& p) { return p.id == turnPlayer; });
                    if (actor != humans.end()) {
                        out = handleGameRpc(tables, now, *actor, rpc, randomPayload(rng, rpc, hint));
                    }
                }
                // Reached when no turn was followed, or when the turn is a bot's, which is not
                // among the humans; in that second case `who` calls out of turn.
                if (!out) out = handleGameRpc(tables, now, who, rpc, randomPayload(rng, rpc, hint));
            } else if (roll < 85) {
                out = handleGameRpc(tables, now, who, "left_table", "{}");
            } else if (roll < 92) {
                out = handleGameRpc(tables, now, who, "find_room", rng.below(3) ? R"({"isPublic":true})" : R"({"isPublic":false})");
            } else if (roll < 95) {
                Table* any = tables.tableOf(humans[rng.below(humans.size())].id);
                const std::string code = any ? std::to_string(any->lobbyCode()) : "123";
                out = handleGameRpc(tables, now, who, "join_room", R"({"code":")" + code + R"("})");
            } else if (roll < 98) {
                out = handleGameRpc(tables, now, who, "add_bots", R"({"count":)" + std::to_string(rng.between(0, 3)) + "}");
            } else {
                out = handleGameRpc(tables, now, who, "ready", "{}");
            }
            // Empty would mean an id that handleGameRpc does not know; a refusal is still an
            // Outcome.
            ASSERT_TRUE(out.has_value());
            for (const Notification& n : out->notifications) {
                // Counted for one player only, so a round told to several humans counts once;
                // rounds at tables without that player are not counted.
                if (n.subject == "cards-showup" && n.userId == humans[0].id) ++roundsEnded;
            }
            for (const auto& other : humans) {
                if (Table* t = tables.tableOf(other.id)) {
                    // Bots can leave again during the game, so their ids are gathered while they
                    // sit, for the balance check at the end.
                    for (const std::string& id : t->seatedIds())
                        if (id.starts_with("bot-")) bots.insert(id);
                }
            }
            ASSERT_EQ(ledger.totalCoins(), expected) << "seed " << seed << " step " << step;
        }
        for (const PlayerInfo& p : humans) tables.leaveTable(now, p.id);
        EXPECT_EQ(tables.tableCount(), 0u) << "seed " << seed;
        EXPECT_EQ(ledger.recoverStakes(), 0) << "a stake was left on a closed table, seed " << seed;
        EXPECT_EQ(ledger.totalCoins(), expected) << "seed " << seed;
        for (const std::string& bot : bots) EXPECT_EQ(ledger.balance(bot), 0) << bot << ", seed " << seed;
    }
}

TEST(Conservation, CoinsNeitherAppearNorVanishInTwoHundredRandomGames) {
    int roundsEnded = 0;
    playRandomGames<ScratchLedger>(roundsEnded);
    // The random games did play rounds to their end, not only refusals.
    EXPECT_GT(roundsEnded, 100);
}

// The same games with every write committed on the money writer's thread, as in the server.
TEST(Conservation, CoinsNeitherAppearNorVanishThroughTheMoneyWriter) {
    int roundsEnded = 0;
    playRandomGames<server::test::WriterScratchLedger>(roundsEnded);
    EXPECT_GT(roundsEnded, 100);
}

}  // namespace
}  // namespace gametest
