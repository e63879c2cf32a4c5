// The conference's signalling socket against the scripted server: an upgrade that never comes,
// or that comes a byte at a time, is given up after its time with the reason.

#include "TransportTestSupport.h"

#include "platform/net/SignalingSocket.h"

namespace transporttest {
namespace {

TEST(SignalingSocket, AnUpgradeThatNeverCompletesClosesTheLinkWithTheReason) {
    for (const auto& c : kUnfinishedUpgrades) {
        SCOPED_TRACE(c.what);
        FakeServer server;
        server.setUpgrade(c.mode, c.answer);
        Waiter waiter;
        bool opened = false, closed = false;
        std::string why;
        video::SignalingHandlers handlers;
        handlers.opened = [&] { waiter.note([&] { opened = true; }); };
        handlers.message = [](const std::string&) {};
        handlers.closed = [&](const std::string& reason) {
            waiter.note([&] {
                closed = true;
                why = reason;
            });
        };
        const auto connect = Transport::makeSignalingConnector({}, std::chrono::seconds(1));
        auto link = connect("ws://127.0.0.1:" + std::to_string(server.port()) + "/signaling?token=t", handlers);
        ASSERT_NE(link, nullptr);
        ASSERT_TRUE(waiter.until([&] { return closed; }, std::chrono::seconds(10)));
        EXPECT_EQ(why, "connecting the signalling socket to 127.0.0.1:" + std::to_string(server.port()) + " timed out");
        EXPECT_FALSE(opened);
        link.reset();
    }
}

}  // namespace
}  // namespace transporttest
