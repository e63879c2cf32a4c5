// One account tries every trick at once (signalling sockets from many addresses that never
// listen, re-listens, relay floods, invitations and friend requests, table codes guessed from
// many loopback addresses) while an ordinary player at its table signs in, sits down, listens
// to the table's video conference, gets bots and plays a round. The player must get through
// it all, never losing a socket; its latency from an RPC to the notification it causes is
// printed next to that of a quiet run (a loaded machine makes a bound on it flaky).

#include "tests/server/hostile/HostileSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <thread>

namespace server::test {
namespace {

using Clock = std::chrono::steady_clock;

// Turns time out after 4 s: a machine busy with other suites must not play the player's turn for it,
// and the bots think a tenth of that, so the evening is no longer.
const std::vector<std::string> kOptions = {"--test-hooks", "--time-scale", "10", "--seed", "5", "--turn-timeout", "40"};

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What the neighbour's tricks met, counted by every thread.
struct Tally {
    std::atomic<int> socketsRefused{0};
    std::atomic<int> listensRefused{0};
    std::atomic<int> relaySendersClosed{0};
    std::atomic<int> reachesLimited{0};
    std::atomic<int> guessesLimited{0};
};

// The neighbour: seated at the table, one thread per trick until stopped.
class Neighbour {
public:
    Neighbour(const BinaryServer& server, Player& account, int table, const std::string& victimId)
        : server_(server), token_(account.client().token()), table_(table), victimId_(victimId) {}
    ~Neighbour() { stop(); }
    Neighbour(const Neighbour&) = delete;
    Neighbour& operator=(const Neighbour&) = delete;

    void start() {
        run([this](int n) { holdSockets(n); });
        run([this](int) { relisten(); });
        run([this](int) { floodRelays(); });
        run([this](int) { reachOut(); });
        run([this](int n) { guessCodes(n); });
    }
    void stop() {
        stopping_ = true;
        for (auto& thread : threads_) thread.join();
        threads_.clear();
    }
    Tally tally;

private:
    void run(std::function<void(int)> trick) {
        threads_.emplace_back([this, trick = std::move(trick)] {
            for (int n = 0; !stopping_; ++n) trick(n);
        });
    }

    // Its waits are short: it never waits for anything it needs.
    [[nodiscard]] ProtocolClient::Options from(int address) const {
        auto options = server_.client(loopback(address));
        options.timeout = std::chrono::milliseconds(500);
        return options;
    }
    [[nodiscard]] std::unique_ptr<SignalingSocket> signaling(int address) const {
        return std::make_unique<SignalingSocket>(from(address), token_);
    }
    [[nodiscard]] std::unique_ptr<ProtocolClient> http(int address) const {
        auto client = std::make_unique<ProtocolClient>(from(address));
        client->setToken(token_);
        return client;
    }

    // Sockets from eight addresses, each held a while and never told to listen.
    void holdSockets(int n) {
        held_.push_back(signaling(n % 8));
        if (held_.back()->status() != 101) ++tally.socketsRefused;
        if (held_.size() > 16) held_.pop_front();
    }

    void relisten() {
        auto socket = signaling(8);
        if (socket->status() != 101) return;
        socket->send(listenOn(table_));
        const auto answer = socket->next();
        if (answer && answer->value("type", "") == "listen-failed") ++tally.listensRefused;
    }

    // A listener that sends the victim (the first listener there) far more than it can take.
    void floodRelays() {
        auto socket = signaling(9);
        if (socket->status() != 101 || socket->listen(table_) == 0) return;
        const auto victim = socket->next();
        if (!victim || victim->value("type", "") != "peer") return;
        const json big = textTo(victim->value("connection_id", std::uint64_t{0}), std::string(60000, 'x'));
        for (int i = 0; i < 40; ++i) socket->send(big);
        if (socket->waitForClose()) ++tally.relaySendersClosed;
    }

    void reachOut() {
        auto client = http(10);
        const auto invited = client->rpc("invite_player", json{{"lobby_id", std::to_string(table_)}, {"player_id", victimId_}}.dump());
        const auto asked = client->addFriends({victimId_});
        tally.reachesLimited += (invited.status == 429 ? 1 : 0) + (asked.status == 429 ? 1 : 0);
    }

    // From 200 addresses in turn, never the table's own code.
    void guessCodes(int n) {
        auto client = http(11 + n % 200);
        const int guess = 100000 + (n * 7919) % 900000;
        if (guess == table_) return;
        if (client->rpc("join_room", json{{"code", std::to_string(guess)}}.dump()).status == 429) ++tally.guessesLimited;
    }

    const BinaryServer& server_;
    std::string token_;
    int table_;
    std::string victimId_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
    std::deque<std::unique_ptr<SignalingSocket>> held_;  // the socket thread's own
};

// RPC -> notification, in milliseconds.
struct Latencies {
    std::vector<double> samples;
    [[nodiscard]] double p99() const {
        auto sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) return 0;
        const auto index = static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[index];
    }
};

// `call` then the notification it causes; false when either did not come.
bool timed(Latencies& latencies, Player& player, const std::string& rpc, const json& payload, const std::string& subject,
           const std::function<bool(const json&)>& where = {}) {
    const auto start = Clock::now();
    if (!player.call(rpc, payload).ok() || !player.waitFor(subject, where)) return false;
    latencies.samples.push_back(millisSince(start));
    return true;
}

bool probe(Latencies& latencies, Player& player, int count) {
    for (int i = 0; i < count; ++i) {
        if (!timed(latencies, player, "test_notify", {{"user_id", player.id()}, {"subject", "probe"}}, "probe")) return false;
    }
    return true;
}

// The round as Player::playRound plays it, each bet timed until the table tells of it.
std::optional<json> timedRound(Latencies& latencies, Player& player) {
    double highest = 0;
    for (;;) {
        const auto next = player.client().waitForNotification([](const ReceivedNotification&) { return true; });
        if (!next) return std::nullopt;
        const auto content = json::parse(next->content, nullptr, false);
        if (next->subject == "cards-showup") return content;
        if (next->subject == "round-started") highest = 0;
        if (next->subject == "player-bet-action") highest = std::max(highest, content.value("bet", 0.0));
        if (next->subject != "player-turn" || content.value("player_id", "") != player.id()) continue;
        const std::string preset = content.value("action_preset", "");
        if (preset == "bet") {
            const auto least = static_cast<int>(std::max(500.0, highest + 500));
            const auto mine = [&player](const json& action) { return action.value("id", "") == player.id(); };
            if (!timed(latencies, player, "bet", {{"action", "bet"}, {"bet", least}}, "player-bet-action", mine)) {
                player.call("bet", {{"action", "withdraw"}, {"bet", 0}});
            }
        } else if (preset == "challenge-slave") {
            player.call("challenge");
        } else {
            player.call("answer", {{"accept", false}});
        }
    }
}

struct Evening {
    Latencies latencies;
    double wholeMillis = 0;
    Tally tally;
};

// The ordinary player's evening, the neighbour at its tricks when `hostile`.
void playAnEvening(bool hostile, Evening& run) {
    BinaryServer server(kOptions);
    auto neighbourAccount = server.player(loopback(12));
    ASSERT_TRUE(neighbourAccount->call("find_room", {{"isPublic", true}}).ok());
    const auto opened = neighbourAccount->waitFor("lobby-players");
    ASSERT_TRUE(opened);
    const int table = (*opened)["lobby_code"].get<int>();

    const auto start = Clock::now();
    auto player = server.player();
    Neighbour neighbour(server, *neighbourAccount, table, player->id());
    if (hostile) neighbour.start();

    ASSERT_TRUE(timed(run.latencies, *player, "find_room", {{"isPublic", true}}, "lobby-players",
                      [table](const json& t) { return t.value("lobby_code", 0) == table; }));
    auto video = server.signaling(player->client().token());
    ASSERT_EQ(video->status(), 101);
    ASSERT_NE(video->listen(table), 0u) << "the player listens to its table's conference";
    ASSERT_TRUE(probe(run.latencies, *player, 40));
    ASSERT_TRUE(timed(run.latencies, *player, "add_bots", {{"count", 2}}, "player-join-lobby"));
    ASSERT_TRUE(probe(run.latencies, *player, 40));
    ASSERT_TRUE(player->call("ready").ok());
    const auto showdown = timedRound(run.latencies, *player);
    ASSERT_TRUE(showdown) << "the round was played to its end";
    EXPECT_TRUE(entryOf((*showdown)["players"], player->id()));
    ASSERT_TRUE(probe(run.latencies, *player, 40));
    run.wholeMillis = millisSince(start);

    EXPECT_TRUE(player->client().socketOpen()) << "the player's socket was never cut";
    // Its signalling socket too still answers, after whatever the neighbour had relayed to it.
    video->send(textTo(987654321, "still here"));
    EXPECT_TRUE(readUntil(*video, [](const json& frame) { return frame.value("reason", "") == "no such peer"; }))
        << "the player's signalling socket was cut";
    neighbour.stop();
    run.tally.socketsRefused = neighbour.tally.socketsRefused.load();
    run.tally.listensRefused = neighbour.tally.listensRefused.load();
    run.tally.relaySendersClosed = neighbour.tally.relaySendersClosed.load();
    run.tally.reachesLimited = neighbour.tally.reachesLimited.load();
    run.tally.guessesLimited = neighbour.tally.guessesLimited.load();
}

TEST(HostileNeighbour, AnOrdinaryPlayerGetsThroughItsEveningWhateverTheNeighbourTries) {
    Evening quiet;
    ASSERT_NO_FATAL_FAILURE(playAnEvening(false, quiet));
    Evening hostile;
    ASSERT_NO_FATAL_FAILURE(playAnEvening(true, hostile));

    // Every trick was tried and met its limit.
    EXPECT_GT(hostile.tally.socketsRefused, 0);
    EXPECT_GT(hostile.tally.guessesLimited, 0);
    EXPECT_GT(hostile.tally.reachesLimited, 0);
    std::printf("RPC -> notification p99: quiet %.2f ms, hostile %.2f ms (%zu and %zu samples); whole evening: "
                "quiet %.0f ms, hostile %.0f ms\n"
                "the neighbour: %d sockets refused, %d listens refused, %d relay senders closed, %d invitations or "
                "friend requests limited, %d code guesses limited\n",
                quiet.latencies.p99(), hostile.latencies.p99(), quiet.latencies.samples.size(),
                hostile.latencies.samples.size(), quiet.wholeMillis, hostile.wholeMillis,
                hostile.tally.socketsRefused.load(), hostile.tally.listensRefused.load(),
                hostile.tally.relaySendersClosed.load(), hostile.tally.reachesLimited.load(),
                hostile.tally.guessesLimited.load());
}

}  // namespace
}  // namespace server::test
