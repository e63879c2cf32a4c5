// A player who stands up from the table (leaves, sits down elsewhere, is removed after losing
// the connection, or is the last to leave and the table ends) has their signalling socket
// closed with 1000; the others hear "peer-left" and go on. A rejoin of the same seat keeps it.

#include "tests/server/conference/SignalingSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace server::test {
namespace {

constexpr double kScale = 100;  // 60 s without a connection are 0.6 s

TEST(SignalingStandUp, ClosesTheLeaversSocketAndTellsTheOthers) {
    const struct {
        const char* name;
        std::function<void(Player&, int code)> act;
        bool standsUp;
    } cases[] = {
        {"left_table", [](Player& p, int) { ASSERT_TRUE(p.call("left_table").ok()); }, true},
        {"a table of one's own", [](Player& p, int) { p.openTable(); }, true},
        {"the connection lost for 60 s", [](Player& p, int) { p.client().closeSocket(); }, true},
        {"a rejoin of the same seat", [](Player& p, int code) { ASSERT_TRUE(p.join(code)); }, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto server = gameServer(kScale);
        SeatedTable table(*server, 3);
        auto members = conference(*server, table);
        auto& leaver = members[2];
        test.act(*table.players[2], table.code);
        if (test.standsUp) {
            EXPECT_EQ(leaver.socket->waitForClose(), 1000);
            for (int i = 0; i < 2; ++i) EXPECT_EQ(members[static_cast<std::size_t>(i)].socket->next(), peerLeftFrame(leaver.id));
        } else {
            members[0].socket->send(textTo(leaver.id, "still seated"));
            EXPECT_EQ(leaver.socket->next(), relayedFrom(textTo(leaver.id, "still seated"), members[0].id));
        }
        members[1].socket->send(textTo(members[0].id, "on we go"));
        EXPECT_EQ(members[0].socket->next(), relayedFrom(textTo(members[0].id, "on we go"), members[1].id));
    }
}

TEST(SignalingStandUp, TheLastPlayerLeavingEndsTheTableAndCloses) {
    auto server = gameServer(kScale);
    SeatedTable table(*server, 1);
    ASSERT_TRUE(table.players[0]->call("add_bots", {{"count", 2}}).ok());
    auto solo = listening(*server, *table.players[0], table.code);
    ASSERT_TRUE(table.players[0]->call("left_table").ok());
    EXPECT_EQ(solo.socket->waitForClose(), 1000);
    EXPECT_NE(server->log().find("stood up from table " + std::to_string(table.code) + "; closed with 1000"),
              std::string::npos);
}

}  // namespace
}  // namespace server::test
