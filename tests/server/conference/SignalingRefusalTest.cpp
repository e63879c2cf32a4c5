// What the conference refuses, one case at a time on a server of its own: each refusal answers
// (or closes) as the protocol says, is logged in one line without a token, and leaves the
// conference of the table's other listeners going on.

#include "server/conference/SignalingEndpoint.h"
#include "tests/server/TestTokens.h"
#include "tests/server/conference/SignalingSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace server::test {
namespace {

// a and b listen at the table; s sits there too, not listening; x and y sit at another table;
// u sits nowhere.
struct Scene {
    // The first table seats three but only two of them listen, which leaves s free to act as a
    // seated player who has not joined.
    Scene() : server(gameServer()), table(*server, 3), other(*server, 2), u(*server), members(conference(*server, table, 2)) {}

    Member& a() { return members[0]; }
    Member& b() { return members[1]; }
    Player& s() { return *table.players[2]; }
    Player& x() { return *other.players[0]; }
    Player& y() { return *other.players[1]; }
    std::unique_ptr<SignalingSocket> socketOf(Player& player) { return socketWith(player.client().token()); }
    std::unique_ptr<SignalingSocket> socketWith(const std::string& token) {
        // Recorded before connecting, so a token whose upgrade is refused is looked for in the log
        // as well.
        tokens.push_back(token);
        return std::make_unique<SignalingSocket>(*server, token);
    }
    // The socket of a listener of that table, its own frames taken.
    std::unique_ptr<SignalingSocket> listenerOf(Player& player, int code) {
        // listening() opens the socket itself, past socketWith(), so the token has to be recorded
        // separately here. It throws if the player cannot listen, which ends a case whose set-up
        // failed.
        auto member = listening(*server, player, code);
        tokens.push_back(player.client().token());
        return std::move(member.socket);
    }
    // s listening with a and b, its peers taken.
    std::unique_ptr<SignalingSocket> sListening() {
        auto socket = listenerOf(s(), table.code);
        // Takes the "peer" frames for a and b; left unread, they would be mistaken for the answer
        // to the refused act. The matching frames on a's and b's sockets stay unread for the test
        // body to check.
        for (int i = 0; i < 2; ++i) socket->next();
        return socket;
    }
    [[nodiscard]] int noTable() const {
        // The scene has only two tables, so at most two steps are needed: with codes 100000 and
        // 100001 the result is 100002.
        int code = 100000;
        while (code == table.code || code == other.code) ++code;
        return code;
    }

    // The order of these members matters: they are initialised from top to bottom, and the
    // conference needs the server and the seated table. Destruction runs the other way, so the
    // sockets go before the server.
    std::unique_ptr<ServerHarness> server;
    SeatedTable table;
    SeatedTable other;
    Player u;
    std::vector<Member> members;
    std::vector<std::string> tokens;  // every token a case used, to look for in the log
    // Keeps those sockets open until the scene ends; one destroyed earlier would send the actor a
    // "peer-left" it does not expect.
    std::vector<std::unique_ptr<SignalingSocket>> kept;  // the actor's peers
};

// One row of the table below. The defaults describe an upgrade that succeeds, no answer and a
// socket that stays open, so a case names only what differs. Designated initialisers must follow
// the order of these fields.
struct Refusal {
    const char* name;
    // Opens the actor's socket, takes what it hears before the refusal, and does what is refused.
    std::function<std::unique_ptr<SignalingSocket>(Scene&)> act;
    int status = 101;                 // of the upgrade
    std::string answer{};             // the type of the actor's next frame; empty: none
    std::string reason{};             // its reason; empty: any
    std::optional<int> closeCode{};   // nothing: the socket goes on
    bool joined = false;              // the actor was a and b's peer until it was refused
    // How a socket that goes on shows it; empty: it listens at its own table (x's, the other).
    std::function<void(Scene&, SignalingSocket&)> goesOn{};
};

// Takes the socket over and hands it back, so that a case can open, send and return in one
// expression.
std::unique_ptr<SignalingSocket> sending(std::unique_ptr<SignalingSocket> socket, const json& message) {
    socket->send(message);
    return socket;
}

// x's peer: y listens at x's table and x hears of it.
void xStillListens(Scene& t, SignalingSocket& x) {
    // x already listens, and a second listen on one socket is itself refused, so x cannot prove
    // itself by listening again. A newcomer at its table does it instead: the server has to tell x
    // of y.
    t.kept.push_back(t.listenerOf(t.y(), t.other.code));
    const auto peer = x.next();
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->value("type", ""), "peer") << *peer;
    // The newcomer makes the offer, so x must read false; the default of true makes a missing
    // field fail too.
    EXPECT_EQ(peer->value("offer", true), false) << *peer;
}

std::unique_ptr<SignalingSocket> sendingText(std::unique_ptr<SignalingSocket> socket, std::string text, bool binary) {
    if (binary) {
        socket->sendBinary(std::move(text));
    } else {
        socket->sendText(std::move(text));
    }
    return socket;
}

const std::vector<Refusal>& refusals() {
    static const std::vector<Refusal> cases = {
        {.name = "a player of another table listens",
         .act = [](Scene& t) { return sending(t.socketOf(t.x()), listenOn(t.table.code)); },
         .answer = "listen-failed", .closeCode = 1008},
        {.name = "a player seated nowhere listens",
         .act = [](Scene& t) { return sending(t.socketOf(t.u), listenOn(t.table.code)); },
         .answer = "listen-failed", .closeCode = 1008},
        {.name = "a code no table has",
         .act = [](Scene& t) { return sending(t.socketOf(t.s()), listenOn(t.noTable())); },
         .answer = "listen-failed", .closeCode = 1008},
        {.name = "the code of a table the player does not sit at",
         .act = [](Scene& t) { return sending(t.socketOf(t.s()), listenOn(t.other.code)); },
         .answer = "listen-failed", .closeCode = 1008},
        {.name = "the code written another way",
         .act = [](Scene& t) {
             // For the code 123456 this sends "0123456", the same number in other digits, which
             // must not be accepted as the table's address.
             return sending(t.socketOf(t.s()), {{"type", "listen"}, {"address", "0" + std::to_string(t.table.code)}});
         },
         .answer = "listen-failed", .closeCode = 1008},
        {.name = "the code as a number",
         .act = [](Scene& t) { return sending(t.socketOf(t.s()), {{"type", "listen"}, {"address", t.table.code}}); },
         .answer = "listen-failed", .closeCode = 1008},
        {.name = "a second listen on one socket",
         .act = [](Scene& t) { return sending(t.sListening(), listenOn(t.table.code)); },
         .answer = "listen-failed", .closeCode = 1008, .joined = true},
        {.name = "a forged token",
         .act = [](Scene& t) { return t.socketWith(harnessToken(t.s().id(), unixNow() + 600, "not-the-servers-secret-0123456")); },
         .status = 401},
        {.name = "an expired token",
         .act = [](Scene& t) { return t.socketWith(harnessToken(t.s().id(), unixNow() - 5)); },
         .status = 401},
        {.name = "a token that is no token", .act = [](Scene& t) { return t.socketWith("not.a.token"); }, .status = 401},
        {.name = "a relay to a listener of another table",
         .act = [](Scene& t) { return sending(t.listenerOf(t.x(), t.other.code), textTo(t.a().id, "hello")); },
         .answer = "error", .reason = "no such peer", .goesOn = xStillListens},
        {.name = "a relay to an id no one has",
         .act = [](Scene& t) { return sending(t.listenerOf(t.x(), t.other.code), textTo(987654321, "hello")); },
         .answer = "error", .reason = "no such peer", .goesOn = xStillListens},
        {.name = "a relay before listening",
         .act = [](Scene& t) {
             // The id belongs to a real listener, but x has not listened yet and so has no peers
             // at all.
             return sending(t.socketOf(t.x()), {{"type", "ice"}, {"to", t.a().id}, {"mline", 0},
                                               {"candidate", "candidate:1 1 UDP 1 127.0.0.1 9 typ host"}});
         },
         .answer = "error", .reason = "no such peer"},
        {.name = "a binary frame",
         .act = [](Scene& t) { return sendingText(t.socketOf(t.x()), listenOn(t.other.code).dump(), true); },
         .answer = "error"},
        {.name = "a frame that is not JSON",
         .act = [](Scene& t) { return sendingText(t.socketOf(t.x()), R"({"type":"listen",)", false); },
         .answer = "error"},
        {.name = "a message without a type",
         .act = [](Scene& t) { return sending(t.socketOf(t.x()), {{"address", std::to_string(t.other.code)}}); },
         .answer = "error"},
        {.name = "a message of unknown type",
         .act = [](Scene& t) { return sending(t.socketOf(t.x()), {{"type", "hello"}}); },
         .answer = "error"},
        {.name = "a frame over 64 KiB",
         .act = [](Scene& t) {
             // The dump with an empty text measures the JSON around it, and each 'x' adds exactly
             // one byte. If that were 40 bytes, a limit of 65536 would call for 65497 of them,
             // giving a frame of 65537, one byte too many.
             json big = textTo(t.a().id, "");
             big["text"] = std::string(SignalingEndpoint::kMaxFrameBytes + 1 - big.dump().size(), 'x');
             return sending(t.sListening(), big);
         },
         .closeCode = 1009, .joined = true},
        {.name = "a socket that floods",
         .act = [](Scene& t) {
             // y has to listen first: x then joins as the newcomer, and its next frame is the
             // "peer" that carries y's id.
             t.kept.push_back(t.listenerOf(t.y(), t.other.code));
             auto x = t.listenerOf(t.x(), t.other.code);
             const auto y = x->next().value_or(json::object()).value("connection_id", std::uint64_t{0});
             // Each message is a valid relay to a real peer, so only their number can be refused.
             // They stay at the other table, out of a's and b's hearing.
             for (int i = 0; i < 250; ++i) x->send(textTo(y, "flood"));
             return x;
         },
         .answer = "error", .reason = "rate", .closeCode = 1008},
    };
    return cases;
}

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.name; }

// Each row of refusals() becomes a test of its own, with its own Scene and therefore its own
// server.
class SignalingRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SignalingRefusal, AnswersClosesLogsOnceAndTheTablesConferenceGoesOn) {
    const Refusal& refusal = GetParam();
    Scene scene;
    auto actor = refusal.act(scene);
    ASSERT_EQ(actor->status(), refusal.status);
    // A refused upgrade leaves no socket to read from, so a 401 case goes straight on to the
    // conference and the log.
    if (refusal.status == 101) {
        if (!refusal.answer.empty()) {
            const auto answer = actor->next();
            ASSERT_TRUE(answer) << "no answer";
            EXPECT_EQ(answer->value("type", ""), refusal.answer) << *answer;
            if (!refusal.reason.empty()) {
                EXPECT_EQ(answer->value("reason", ""), refusal.reason) << *answer;
            }
        }
        if (refusal.closeCode) {
            // Read after the answer, since a refusal that closes the socket sends its reason
            // first. The oversized frame has no answer and comes here directly.
            EXPECT_EQ(actor->waitForClose(), refusal.closeCode);
        } else if (refusal.goesOn) {
            refusal.goesOn(scene, *actor);
        } else {
            // Works for an actor seated at the other table that has not listened yet: listen()
            // gives 0 unless the server accepts it.
            EXPECT_NE(actor->listen(scene.other.code), 0u) << "the socket went on";
        }
    }

    for (Member* listener : {&scene.a(), &scene.b()}) {
        // An actor that never joined must leave no trace here; the exchange below would trip over
        // any frame it caused.
        if (!refusal.joined) continue;
        const auto peer = listener->socket->next();
        ASSERT_TRUE(peer);
        // The actor's id is not kept, so it is taken from the frame itself; this checks the rest
        // of the frame, and the "peer-left" after it must carry the same id.
        EXPECT_EQ(*peer, peerFrame(peer->value("connection_id", std::uint64_t{0}), false));
        EXPECT_EQ(listener->socket->next(), peerLeftFrame(peer->value("connection_id", std::uint64_t{0})));
    }
    // Nothing else reached a or b: their next frames are each other's.
    scene.a().socket->send(textTo(scene.b().id, "still here"));
    EXPECT_EQ(scene.b().socket->next(), relayedFrom(textTo(scene.b().id, "still here"), scene.a().id));
    scene.b().socket->send(textTo(scene.a().id, "me too"));
    EXPECT_EQ(scene.a().socket->next(), relayedFrom(textTo(scene.a().id, "me too"), scene.b().id));

    actor.reset();
    const std::string log = scene.server->log();
    std::istringstream lines(log);
    int refusalLines = 0;
    for (std::string line; std::getline(lines, line);) {
        // A line holding both phrases counts once. The total must be exactly 1: 0 means the
        // refusal went unlogged, 2 that it was logged twice.
        if (line.find("refused") != std::string::npos || line.find("over the limit") != std::string::npos) {
            ++refusalLines;
        }
    }
    EXPECT_EQ(refusalLines, 1) << log;
    // a and b were joined through conference(), which records no tokens, so theirs are added
    // before the search. A token listed twice does no harm.
    for (auto& player : scene.table.players) scene.tokens.push_back(player->client().token());
    for (const auto& token : scene.tokens) EXPECT_EQ(log.find(token), std::string::npos) << "the log holds a token";
}

INSTANTIATE_TEST_SUITE_P(Cases, SignalingRefusal, ::testing::ValuesIn(refusals()),
                         [](const ::testing::TestParamInfo<Refusal>& param) {
                             std::string name;
                             for (const char c : std::string(param.param.name)) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, so "a frame over 64 KiB" becomes
                                 // "aframeover64KiB". Names must still differ once stripped. The
                                 // cast matters because isalnum() is undefined for negative
                                 // values.
                                 if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
                             }
                             return name;
                         });

}  // namespace
}  // namespace server::test
