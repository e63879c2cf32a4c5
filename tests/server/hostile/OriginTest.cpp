// Every loopback address is one origin: a player on this machine who spreads over 127.0.0.0/8
// gets no more new accounts and no more table-code misses than from one address, and a player
// with many accounts no more misses than its origin allows.

#include "tests/server/hostile/HostileSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace server::test {
namespace {

TEST(Origins, NewAccountsFromTenLoopbackAddressesShareOneBudget) {
    BinaryServer server({});  // 20 a minute by default
    int made = 0;
    int limited = 0;
    const auto began = std::chrono::steady_clock::now();
    for (int n = 0; n < 30; ++n) {
        testing::ProtocolClient client(server.client(loopback(n % 10)));
        const auto reply = client.authenticate(ServerHarness::newDeviceId());
        made += reply.ok() ? 1 : 0;
        limited += reply.status == 429 && reply.errorCode() == 8 ? 1 : 0;
    }
    // The budget earns one back every 3 s, which a slow run may see.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_GE(made, 20);
    EXPECT_LE(made, 20 + static_cast<int>(took / 3)) << "ten loopback addresses are one origin";
    EXPECT_EQ(made + limited, 30);
}

// join_room by HTTP from the given address: its error code, 0 when it seated the caller.
int joinFrom(const BinaryServer& server, testing::ProtocolClient& account, const std::string& from,
             const std::string& code) {
    auto options = server.client(from);
    testing::ProtocolClient caller(options);
    caller.setToken(account.token());
    const auto reply = caller.rpc("join_room", json{{"code", code}}.dump());
    return reply.ok() ? 0 : reply.errorCode();
}

TEST(Origins, TableCodeMissesCountForTheAccountAndForItsOrigin) {
    struct Guesser {
        int addresses;  // guesses from loopback(0) to loopback(addresses - 1) in turn
        int guesses;
        int answeredNotFound;  // the rest answer code 8
    };
    struct Case {
        const char* name;
        std::vector<Guesser> guessers;  // one account each, in turn
    };
    // 10 misses a minute per account, 30 per origin, by default.
    const std::vector<Case> cases = {
        {"one account from ten addresses", {{10, 12, 10}, {1, 1, 1}}},
        {"four accounts of one origin", {{4, 9, 9}, {4, 9, 9}, {4, 9, 9}, {4, 9, 3}, {1, 1, 0}}},
    };
    for (const auto& c : cases) {
        BinaryServer server({});
        auto opener = server.player();
        const int table = opener->openTable();
        const std::string open = std::to_string(table);
        const std::string wrong = std::to_string(table == 999999 ? 999998 : 999999);
        bool anyLimited = false;
        for (std::size_t g = 0; g < c.guessers.size(); ++g) {
            const Guesser& guesser = c.guessers[g];
            auto account = server.signedIn();
            int notFound = 0;
            for (int i = 0; i < guesser.guesses; ++i) {
                const int answer = joinFrom(server, *account, loopback(i % guesser.addresses), wrong);
                ASSERT_TRUE(answer == 5 || answer == 8) << c.name << ": " << answer;
                notFound += answer == 5 ? 1 : 0;
            }
            EXPECT_EQ(notFound, guesser.answeredNotFound) << c.name << ", guesser " << g;
            if (notFound < guesser.guesses) {
                anyLimited = true;
                // Limited, the open table's code too answers 8 and seats no one.
                EXPECT_EQ(joinFrom(server, *account, loopback(0), open), 8) << c.name << ", guesser " << g;
            }
        }
        EXPECT_TRUE(anyLimited) << c.name;
        const auto players = opener->call("user_profile");
        ASSERT_TRUE(players.ok());
        EXPECT_EQ(players.body()["TableInfo"]["list_players"].size(), 1u) << c.name << ": no guesser sat down";
    }
}

}  // namespace
}  // namespace server::test
