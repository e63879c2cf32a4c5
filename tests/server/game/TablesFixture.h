#pragma once
// Many tables on a scratch ledger with a funded house, driven by hand with the game time `now`.

#include "GameTestSupport.h"

#include "server/game/Tables.h"

namespace gametest {

inline constexpr Coins kHouseFund = 10'000'000;

struct TablesFixture {
    explicit TablesFixture(std::uint64_t seed = 11, Coins houseFund = kHouseFund, int botPool = 60)
        : house(ledger.openAccount("house", houseFund)), tables(ledger, options(seed, botPool)) {}
    static Tables::Options options(std::uint64_t seed, int botPool) {
        Tables::Options o;
        o.seed = seed;
        o.settings.botPool = botPool;
        return o;
    }
    PlayerInfo player(const std::string& id, Coins balance = 50000) {
        EXPECT_TRUE(ledger.openAccount(id, balance));
        return human(id);
    }
    int codeOf(const std::string& id) { return tables.tableOf(id)->lobbyCode(); }

    ScratchLedger ledger;
    bool house;
    Tables tables;
    GameTime now{0};
};

}  // namespace gametest
