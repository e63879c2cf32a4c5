// The conference at /signaling: listeners of one table joined pairwise, relays between them,
// peer-left, and a re-joined client replacing its older listener.

#include "server/conference/SignalingEndpoint.h"
#include "tests/server/conference/SignalingSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace server::test {
namespace {

TEST(Signaling, JoinsTheListenersOfOneTablePairwiseTheNewcomerOffering) {
    auto server = gameServer();
    SeatedTable table(*server, 3);
    auto a = listening(*server, *table.players[0], table.code);

    auto b = listening(*server, *table.players[1], table.code);
    EXPECT_EQ(b.socket->next(), peerFrame(a.id, true));
    EXPECT_EQ(a.socket->next(), peerFrame(b.id, false));

    auto c = listening(*server, *table.players[2], table.code);
    EXPECT_EQ(c.socket->next(), peerFrame(a.id, true));
    EXPECT_EQ(c.socket->next(), peerFrame(b.id, true));
    EXPECT_EQ(a.socket->next(), peerFrame(c.id, false));
    EXPECT_EQ(b.socket->next(), peerFrame(c.id, false));

    EXPECT_EQ((std::set<std::uint64_t>{a.id, b.id, c.id}.size()), 3u);
    EXPECT_GT(std::min({a.id, b.id, c.id}), 0u);
    // Nothing else came first: a relay is the next frame each of them gets.
    c.socket->send(textTo(a.id, "to a"));
    c.socket->send(textTo(b.id, "to b"));
    a.socket->send(textTo(c.id, "to c"));
    EXPECT_EQ(a.socket->next(), relayedFrom(textTo(a.id, "to a"), c.id));
    EXPECT_EQ(b.socket->next(), relayedFrom(textTo(b.id, "to b"), c.id));
    EXPECT_EQ(c.socket->next(), relayedFrom(textTo(c.id, "to c"), a.id));
}

// Three players at a table, all listening and joined.
class SignalingAtATableOfThree : public ::testing::Test {
protected:
    std::unique_ptr<ServerHarness> server = gameServer();
    SeatedTable table{*server, 3};
    std::vector<Member> members = conference(*server, table);
    Member& a = members[0];
    Member& b = members[1];
    Member& c = members[2];
};

TEST_F(SignalingAtATableOfThree, RelaysArriveWithTheSendersIdAndEveryOtherFieldUnchanged) {
    const std::string sdp = "v=0\r\no=- 4611731400430051336 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\nm=video 9 UDP/TLS/RTP/SAVPF 96\r\n";
    // A frame of exactly 64 KiB is within the limit.
    json big = textTo(b.id, "");
    big["text"] = std::string(SignalingEndpoint::kMaxFrameBytes - big.dump().size(), 'x');
    ASSERT_EQ(big.dump().size(), SignalingEndpoint::kMaxFrameBytes);
    const struct {
        const char* name;
        json message;
    } cases[] = {
        {"offer", {{"type", "sdp"}, {"to", b.id}, {"sdp_type", "offer"}, {"sdp", sdp}}},
        {"answer", {{"type", "sdp"}, {"to", b.id}, {"sdp_type", "answer"}, {"sdp", sdp}}},
        {"candidate", {{"type", "ice"}, {"to", b.id}, {"mline", 1},
                       {"candidate", "candidate:1 1 UDP 2122252543 127.0.0.1 40000 typ host"}}},
        {"announcement", textTo(b.id, "c1b7e8a2-player,linux \u0644\u0627\u0639\u0628")},
        {"fields the server does not know", {{"type", "text"}, {"to", b.id}, {"text", "t"},
                                             {"extra", {{"nested", {1, 2.5, nullptr, "s"}}}}}},
        {"a frame of 64 KiB", big},
    };
    for (const auto& test : cases) {
        a.socket->send(test.message);
        EXPECT_EQ(b.socket->next(), relayedFrom(test.message, a.id)) << test.name;
    }
    // A "from" the sender writes is the server's to set.
    json forged = textTo(b.id, "who am I");
    forged["from"] = c.id;
    a.socket->send(forged);
    EXPECT_EQ(b.socket->next(), relayedFrom(textTo(b.id, "who am I"), a.id));
    // Only the addressee hears it: c's next frame is the one meant for c.
    a.socket->send(textTo(c.id, "for c"));
    EXPECT_EQ(c.socket->next(), relayedFrom(textTo(c.id, "for c"), a.id));
}

TEST_F(SignalingAtATableOfThree, TellsTheOthersWhenAListenersSocketCloses) {
    b.socket->close();
    EXPECT_EQ(a.socket->next(), peerLeftFrame(b.id));
    EXPECT_EQ(c.socket->next(), peerLeftFrame(b.id));
    // The one who left is no peer any more.
    a.socket->send(textTo(b.id, "gone?"));
    EXPECT_EQ(a.socket->next(), (json{{"type", "error"}, {"reason", "no such peer"}}));
}

TEST(Signaling, AListenerOfTheSameUserAndTableReplacesTheOlderOne) {
    auto server = gameServer();
    SeatedTable table(*server, 2);
    auto members = conference(*server, table);
    auto& old = members[0];
    auto& b = members[1];

    // The client re-joined: a new socket with the same session.
    auto renewed = listening(*server, *table.players[0], table.code);
    EXPECT_EQ(old.socket->waitForClose(), 1000);
    EXPECT_NE(renewed.id, old.id);
    EXPECT_EQ(renewed.socket->next(), peerFrame(b.id, true));
    EXPECT_EQ(b.socket->next(), peerLeftFrame(old.id));
    EXPECT_EQ(b.socket->next(), peerFrame(renewed.id, false));

    b.socket->send(textTo(old.id, "old"));
    EXPECT_EQ(b.socket->next(), (json{{"type", "error"}, {"reason", "no such peer"}}));
    b.socket->send(textTo(renewed.id, "new"));
    EXPECT_EQ(renewed.socket->next(), relayedFrom(textTo(renewed.id, "new"), b.id));
}

}  // namespace
}  // namespace server::test
