// What one account can do to the others through the conference, against the server binary: hold
// sockets that never listen, re-listen to make everyone reconnect, relay more than a peer can
// take, spread its frames over new sockets, and fill the log with refused frames.

#include "server/conference/SignalingEndpoint.h"
#include "tests/server/hostile/HostileSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace server::test {
namespace {

TEST(SignalingAbuse, AnAccountHoldsTwoSocketsThatCloseUnlessTheyListenAndOthersAreServed) {
    // Few connections in all, so that sockets held past the account's two would shut everyone out.
    BinaryServer server({"--max-connections", "48"});
    auto hog = server.signedIn();
    std::vector<std::unique_ptr<SignalingSocket>> sockets;
    int opened = 0;
    int limited = 0;
    for (int n = 0; n < 48; ++n) {
        sockets.push_back(server.signaling(hog->token(), loopback(n % 8)));
        opened += sockets.back()->status() == 101 ? 1 : 0;
        limited += sockets.back()->status() == 429 ? 1 : 0;
    }
    // The upgrade checks the count on a network thread while the loop keeps it, so on a busy
    // machine one more may get through before the count arrives; the loop then closes it at once.
    EXPECT_GE(opened, 2);
    EXPECT_LE(opened, 6);
    EXPECT_EQ(opened + limited, 48) << "every other one is refused with 429";

    auto other = server.player(loopback(9));
    EXPECT_TRUE(other->call("user_profile").ok()) << "another player is served meanwhile";
    for (auto& socket : sockets) {
        if (socket->status() == 101) {
            EXPECT_EQ(socket->waitForClose(), 1008) << "it never listened";
        }
    }
    // Closed, they make room for new ones.
    EXPECT_EQ(server.signaling(hog->token())->status(), 101);
    EXPECT_GE(server.linesWith("did not listen within 5 s; closed with 1008"), 2u);
}

// The attacker and the victim at one table, each listening, the victim first.
struct ConferencePair {
    explicit ConferencePair(BinaryServer& server, bool victimReads = true)
        : table(server, 2),
          victim(server.signaling(table.players[0]->client().token(), {}, victimReads)) {
        victim->send(listenOn(table.code));
    }
    Player& victimPlayer() { return *table.players[0]; }
    Player& attacker() { return *table.players[1]; }
    // A new listening socket of the attacker's and the victim's connection id it was told of.
    std::pair<std::unique_ptr<SignalingSocket>, std::uint64_t> attackerListening(BinaryServer& server) {
        auto socket = server.signaling(attacker().client().token());
        if (socket->listen(table.code) == 0) return {std::move(socket), 0};
        const auto peer = socket->next();
        return {std::move(socket), peer ? peer->value("connection_id", std::uint64_t{0}) : 0};
    }

    BinaryTable table;
    std::unique_ptr<SignalingSocket> victim;
};

TEST(SignalingAbuse, ASenderThatWouldSwampItsReceiverIsClosedNeverTheReceiver) {
    BinaryServer server({});
    ConferencePair pair(server, false);  // the victim reads nothing until told
    auto [attacker, victimId] = pair.attackerListening(server);
    ASSERT_NE(victimId, 0u);
    // Eight times what may wait on the victim's socket, within the sender's frame budget.
    const json big = textTo(victimId, std::string(60000, 'x'));
    for (int i = 0; i < 150; ++i) attacker->send(big);
    const auto refusal = readUntil(*attacker, [](const json& frame) { return frame.value("type", "") == "error"; });

    // The receiver was spared: it hears what came within the budget, then the sender leave.
    pair.victim->resumeReading();
    const auto listening = pair.victim->next();
    ASSERT_TRUE(listening) << "the receiver's socket was dropped";
    EXPECT_EQ(listening->value("type", ""), "listening");
    int relayed = 0;
    const bool left = readUntil(
        *pair.victim, [](const json& frame) { return frame.value("type", "") == "peer-left"; },
        [&relayed](const json& frame) { relayed += frame.value("type", "") == "text" ? 1 : 0; }).has_value();
    pair.victim->send(textTo(987654321, "still here"));
    const auto answer = pair.victim->next();
    ASSERT_TRUE(answer) << "the receiver's socket was dropped";
    EXPECT_EQ(answer->value("reason", ""), "no such peer");

    ASSERT_TRUE(refusal) << "the sender heard no refusal";
    EXPECT_EQ(refusal->value("reason", ""), "rate");
    EXPECT_EQ(attacker->waitForClose(), 1008);
    EXPECT_TRUE(left);
    EXPECT_GE(relayed, 1);
    EXPECT_LE(relayed * 60000, static_cast<int>(SignalingEndpoint::kRelayBytesPerPeriod));
}

TEST(SignalingAbuse, ReListensArePerAccountSoPeersAreNotMadeToReconnectWithoutEnd) {
    BinaryServer server({});  // 12 listens a minute by default
    ConferencePair pair(server);
    ASSERT_EQ(pair.victim->next().value_or(json::object()).value("type", ""), "listening");
    int accepted = 0;
    bool refused = false;
    std::unique_ptr<SignalingSocket> previous;
    std::uint64_t lastId = 0;
    const auto began = std::chrono::steady_clock::now();
    for (int i = 0; i < 20 && !refused; ++i) {
        auto socket = server.signalingWhenRoom(pair.attacker().client().token());
        socket->send(listenOn(pair.table.code));
        const auto answer = socket->next();
        ASSERT_TRUE(answer);
        if (answer->value("type", "") == "listening") {
            ++accepted;
            lastId = answer->value("connection_id", std::uint64_t{0});
            // The newer listener replaced the older.
            if (previous) {
                EXPECT_EQ(previous->waitForClose(), 1000);
            }
            previous = std::move(socket);
        } else {
            EXPECT_EQ(answer->value("type", ""), "listen-failed") << *answer;
            EXPECT_EQ(answer->value("reason", ""), "too many listens; try again later");
            EXPECT_EQ(socket->waitForClose(), 1008);
            refused = true;
        }
    }
    EXPECT_TRUE(refused);
    // The budget earns one listen back every 5 s, which a slow run may see.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_GE(accepted, 12);
    EXPECT_LE(accepted, 12 + static_cast<int>(took / 5));
    // The victim heard one "peer" per listen let through, and nothing of the refused one.
    previous.reset();
    int peers = 0;
    EXPECT_TRUE(readUntil(
        *pair.victim, [lastId](const json& frame) { return frame == peerLeftFrame(lastId); },
        [&peers](const json& frame) { peers += frame.value("type", "") == "peer" ? 1 : 0; }));
    EXPECT_EQ(peers, accepted);
}

TEST(SignalingAbuse, TheFrameBudgetIsTheAccountsOverAllItsSockets) {
    BinaryServer server({});
    ConferencePair pair(server);
    auto first = server.signaling(pair.attacker().client().token());
    auto second = server.signaling(pair.attacker().client().token());
    const auto half = SignalingEndpoint::kFramesPerPeriod / 2 + 10;
    const auto began = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i < half; ++i) first->send(textTo(987654321, "nobody"));
    for (std::uint32_t i = 0; i < half; ++i) first->next();
    for (std::uint32_t i = 0; i < half; ++i) second->send(textTo(987654321, "nobody"));
    std::uint32_t answered = 0;
    // Read until it closes.
    (void)readUntil(*second, [](const json&) { return false; },
                    [&answered](const json& frame) { answered += frame.value("reason", "") == "no such peer" ? 1 : 0; });
    EXPECT_EQ(second->waitForClose(), 1008) << "a new socket does not start a new budget";
    EXPECT_LT(answered, half) << "a budget of its own would have answered every frame";
    // The budget earns frames back evenly over its period, so a slow run may be answered a few more.
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const auto earned = static_cast<std::uint32_t>(
        std::ceil(took * SignalingEndpoint::kFramesPerPeriod / static_cast<double>(SignalingEndpoint::kFramePeriod.count())));
    EXPECT_LE(answered, SignalingEndpoint::kFramesPerPeriod - half + earned);
}

TEST(SignalingAbuse, RefusedFramesAreLoggedOncePerSocketAndWindowWithACount) {
    BinaryServer server({});
    auto player = server.signedIn();
    auto socket = server.signaling(player->token());
    const int frames = 150;
    for (int i = 0; i < frames; ++i) socket->sendBinary("junk");
    for (int i = 0; i < frames; ++i) ASSERT_EQ(socket->next().value_or(json::object()).value("type", ""), "error");
    // Once the socket is gone the held-back refusals are counted in one line.
    socket->close();
    EXPECT_EQ(server.linesWith("refused a binary frame"), 1u);
    EXPECT_EQ(server.linesWith(std::to_string(frames - 1) + " more refused frame(s) were not logged"), 1u);
}

}  // namespace
}  // namespace server::test
